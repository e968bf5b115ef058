// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hamlib_rig.h"

#include "platform/failure.h"
#include "platform/system_error_text.h"

#include <QDeadlineTimer>
#include <QThread>

#include <hamlib/rig.h>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace tarvik {

// Hamlib's own text for an error ends in its last debug lines, English and meant for its
// developers: the report names the error in words of ours.
QString HamlibRig::errorText(int result) {
    // The sign does not matter, since Hamlib's calls return codes negated: -RIG_ETIMEOUT and
    // RIG_ETIMEOUT both give "keine Antwort". Any code not named here is shown by its absolute
    // number.
    switch (std::abs(result)) {
    case RIG_ETIMEOUT:
        return QStringLiteral("keine Antwort");
    case RIG_EIO:
        return QStringLiteral("Ein-/Ausgabefehler");
    case RIG_ECONF:
    case RIG_EINVAL:
        return QStringLiteral("Einstellung ungültig");
    case RIG_EPROTO:
        return QStringLiteral("unverständliche Antwort");
    case RIG_ERJCTED:
        return QStringLiteral("Befehl abgelehnt");
    case RIG_ENAVAIL:
    case RIG_ENIMPL:
    case RIG_ENTARGET:
        return QStringLiteral("kann das Gerät nicht");
    case RIG_EPOWER:
        return QStringLiteral("Gerät ausgeschaltet");
    case RIG_BUSBUSY:
        return QStringLiteral("Leitung belegt");
    default:
        return QStringLiteral("Hamlib-Fehler %1").arg(std::abs(result));
    }
}

// Nothing is opened here: opened_ and keyed_ start false, so destroying an unused object only
// hands the rig back through rig_cleanup.
HamlibRig::HamlibRig(s_rig *rig, const QString &description, const QString &path)
    : rig_(rig), description_(description), path_(path) {}

// PTT goes off before rig_close, while the link still exists, and only when the last confirmed
// setPtt keyed it. rig_cleanup runs in every case because this object owns rig.
HamlibRig::~HamlibRig() {
    if (opened_) {
        if (keyed_)
            rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
        rig_close(rig_);
    }
    rig_cleanup(rig_);
}

// done_ only rises, so waiting for request 5 returns as soon as 5 or any later request has
// finished. The result is that of the latest finished request, so after 6 was refused, waiting for
// 5 returns 6's error.
std::optional<int> HamlibRig::waitFor(quint64 request, QDeadlineTimer deadline) {
    std::unique_lock lock(doneLock_);
    const auto carriedOut = [&] { return done_ >= request; };
    if (deadline.isForever())
        doneChanged_.wait(lock, carriedOut);
    else if (!doneChanged_.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(),
                                      carriedOut))
        return std::nullopt;
    return doneResult_;
}

void HamlibRig::open(quint64 request) {
    // Hamlib tells a device that is not there as any failure to open it, and only after tries.
    if (!path_.isEmpty() && ::access(path_.toLocal8Bit().constData(), F_OK) != 0) {
        refuse(request, -RIG_EIO, error::PortNotFound,
               QStringLiteral("%1: Gerät %2: %3").arg(description_, path_, systemErrorText(errno)));
        return;
    }
    const int result = rig_open(rig_);
    // rig_open may block up to Hamlib's timeout; opened_ records only a success.
    opened_ = result == RIG_OK;
    finish(request, result, QStringLiteral("Verbindung zum Funkgerät"));
}

void HamlibRig::setPtt(bool keyed, quint64 request) {
    // A stale request is dropped without finish: if the owner has posted 7, request 6 does
    // nothing, and its waiter returns once 7 is done.
    if (request < latest_.load())
        return;
    if (!opened_) {
        finish(request, -RIG_EIO, keyed ? QStringLiteral("Senden") : QStringLiteral("Empfang"));
        return;
    }
    if (keyed)
        mayBeKeyed_.store(true);
    const int result = rig_set_ptt(rig_, RIG_VFO_CURR, keyed ? RIG_PTT_ON : RIG_PTT_OFF);
    if (result == RIG_OK) {
        // keyed_ follows only what the rig confirmed, so a failed unkey leaves it true for the
        // destructor and close.
        keyed_ = keyed;
        if (!keyed)
            mayBeKeyed_.store(false);
    }
    finish(request, result, keyed ? QStringLiteral("Senden") : QStringLiteral("Empfang"));
}

void HamlibRig::check(quint64 request) {
    // A stale or unopened check sends neither answered nor refused.
    if (request < latest_.load() || !opened_)
        return;
    ptt_t ptt = RIG_PTT_OFF;
    const int result = rig_get_ptt(rig_, RIG_VFO_CURR, &ptt);
    // A rig that cannot tell its PTT is watched by the PTT requests alone.
    if (result == -RIG_ENIMPL || result == -RIG_ENAVAIL) {
        finish(request, RIG_OK, {});
        return;
    }
    // The rig answered but has dropped a PTT it confirmed earlier; this is refused as a rejection
    // rather than passed through finish.
    if (result == RIG_OK && keyed_ && ptt == RIG_PTT_OFF) {
        refuse(request, -RIG_ERJCTED, error::DeviceIo,
               QStringLiteral("%1: das Funkgerät sendet nicht mehr").arg(description_));
        return;
    }
    finish(request, result, QStringLiteral("Abfrage der PTT"));
}

void HamlibRig::close(bool keepReleasing) {
    // The retries come first and report through releaseSettled. After a confirmed release keyed_
    // is false, so the block below only closes the link.
    if (keepReleasing)
        emit releaseSettled(releaseUntilConfirmed());
    if (opened_) {
        if (keyed_)
            rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
        rig_close(rig_);
        opened_ = false;
    }
    // Ends the event loop of the rig's thread; each call above has already returned.
    QThread::currentThread()->quit();
}

// One try: PTT off over the link as it is, or over a new one when that fails.
int HamlibRig::release() {
    if (opened_) {
        const int result = rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
        if (result == RIG_OK)
            return result;
        // The failed link is closed so that rig_open below builds a new one; when that opening
        // fails, its error is what this try returns.
        rig_close(rig_);
        opened_ = false;
    }
    const int opening = rig_open(rig_);
    opened_ = opening == RIG_OK;
    return opened_ ? rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF) : opening;
}

bool HamlibRig::releaseUntilConfirmed() {
    const QDeadlineTimer deadline(kKeepReleasing);
    // The deadline is checked only after a failed try, so at least one try is made. Each try can
    // block up to Hamlib's timeout, so the last one may end after the 10 s.
    while (release() != RIG_OK) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(quint64(kReleasePause.count()));
    }
    keyed_ = false;
    mayBeKeyed_.store(false);
    return true;
}

void HamlibRig::finish(quint64 request, int result, const QString &what) {
    if (result == RIG_OK) {
        {
            // The state changes under the lock and the notify comes after it is released, so a
            // woken waitFor sees the new done_.
            const std::lock_guard lock(doneLock_);
            done_ = request;
            doneResult_ = result;
        }
        doneChanged_.notify_all();
        emit answered(request);
        return;
    }
    refuse(request, result,
           std::abs(result) == RIG_ETIMEOUT ? error::ReplyTimeout : error::DeviceIo,
           QStringLiteral("%1: %2 gescheitert, %3").arg(description_, what, errorText(result)));
}

void HamlibRig::refuse(quint64 request, int result, int number, const QString &reason) {
    {
        const std::lock_guard lock(doneLock_);
        done_ = request;
        // The error code is stored as the result, so waitFor returns it rather than RIG_OK.
        doneResult_ = result;
    }
    doneChanged_.notify_all();
    emit refused(request, number, reason);
}

} // namespace tarvik
