// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hamlib_keyer.h"

#include "platform/hamlib_rig.h"
#include "platform/own_thread.h"
#include "platform/release_retries.h"

#include <QDeadlineTimer>

#include <hamlib/rig.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tarvik {
namespace {

void configure(RIG *rig, const char *name, const QByteArray &value, const QString &description) {
    if (rig_set_conf(rig, rig_token_lookup(rig, name), value.constData()) == RIG_OK)
        return;
    rig_cleanup(rig);
    throw Failure(error::InvalidPropertyValue,
                  QStringLiteral("%1: Hamlib nimmt %2 = %3 nicht an")
                      .arg(description, QString::fromLatin1(name), QString::fromUtf8(value)));
}

bool isNetworkAddress(const QString &port) {
    const qsizetype colon = port.lastIndexOf(u':');
    if (colon <= 0 || port.startsWith(u'/'))
        return false;
    bool isNumber = false;
    const int number = port.mid(colon + 1).toInt(&isNumber);
    return isNumber && number >= 1 && number <= 65535;
}

} // namespace

std::optional<int> catModelFor(int model, const QString &port) {
    if (model != 0)
        return model;
    if (isNetworkAddress(port))
        return RIG_MODEL_NETRIGCTL;
    return std::nullopt;
}

Failure missingCatModel(const QString &port) {
    return Failure(
        error::InvalidPropertyValue,
        QStringLiteral(
            "CAT: kein Funkgerätemodell gewählt. Ohne Modell tastet CAT nur über einen "
            "rigctld, angegeben als Rechner:Port, und „%1“ ist keiner. Das Modell wählen "
            "Sie in „Sender und Ton“ (tarvik16-ctl: --cat-model).")
            .arg(port));
}

HamlibKeyer::HamlibKeyer(int model, const QString &port, int speed)
    : model_(catModelFor(model, port)), port_(port), speed_(speed),
      description_(
          port.isEmpty()
              ? QStringLiteral("CAT (Hamlib-Modell %1)").arg(model_.value_or(0))
              : QStringLiteral("CAT (Hamlib-Modell %1, %2)").arg(model_.value_or(0)).arg(port)) {
    answerLimit_.setSingleShot(true);
    answerLimit_.setInterval(kAnswerLimit);
    connect(&answerLimit_, &QTimer::timeout, this, [this] {
        fail(Failure(error::ReplyTimeout, QStringLiteral("%1: das Funkgerät antwortet nicht (%2 s)")
                                              .arg(description_)
                                              .arg(kAnswerLimit.count() / 1000)));
    });
    watch_.setInterval(kWatchInterval);
    connect(&watch_, &QTimer::timeout, this, &HamlibKeyer::watch);
}

HamlibKeyer::~HamlibKeyer() {
    release();
}

void HamlibKeyer::acquire() {
    if (isAcquired())
        return;
    if (!model_)
        throw missingCatModel(port_);
    // Hamlib's messages go to standard error; what matters reaches the operator as a failure.
    rig_set_debug(RIG_DEBUG_NONE);
    RIG *rig = rig_init(rig_model_t(*model_));
    if (!rig)
        throw Failure(error::InvalidPropertyValue,
                      QStringLiteral("%1: Hamlib kennt dieses Modell nicht").arg(description_));
    if (!port_.isEmpty())
        configure(rig, "rig_pathname", port_.toLocal8Bit(), description_);
    if (rig->caps->port_type == RIG_PORT_SERIAL)
        configure(rig, "serial_speed", QByteArray::number(speed_), description_);
    // Keying by CAT means by command, whatever the model's default; and Hamlib's own tries stay
    // within the time a rig has to answer.
    configure(rig, "ptt_type", "RIG", description_);
    configure(rig, "timeout", "1500", description_);
    configure(rig, "retry", "0", description_);
    // The watch asks the rig itself, never Hamlib's memory of it.
    rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);

    failure_.reset();
    const bool networked = rig->caps->port_type == RIG_PORT_NETWORK;
    rig_ = new HamlibRig(rig, description_, networked ? QString() : port_);
    connect(rig_, &HamlibRig::answered, this, &HamlibKeyer::onAnswered);
    connect(rig_, &HamlibRig::refused, this, &HamlibKeyer::onRefused);
    // Tries to release go on after the keyer is gone.
    connect(rig_, &HamlibRig::releaseSettled, &ReleaseRetries::instance(), &ReleaseRetries::settle);
    thread_ = startOwnThread(rig_);

    opening_ = ++latest_;
    rig_->setLatest(opening_);
    QMetaObject::invokeMethod(rig_, [rig = rig_, request = opening_] { rig->open(request); });
    answerLimit_.start();
}

void HamlibKeyer::waitUntilReady(QDeadlineTimer deadline) noexcept {
    if (isAcquired() && !failure_ && answered_ < opening_)
        rig_->waitFor(opening_, deadline);
}

void HamlibKeyer::key() {
    if (!isAcquired())
        throw Failure(
            error::PortNotOpen,
            QStringLiteral("%1: Verbindung zum Funkgerät nicht geöffnet").arg(description_));
    if (failure_)
        throw *failure_;
    post(true);
    watch_.start();
}

std::optional<Failure> HamlibKeyer::unkey() noexcept {
    watch_.stop();
    if (!isAcquired())
        return std::nullopt;
    if (failure_)
        return failure_;
    try {
        failure_ = confirmRelease();
    } catch (...) {
        return Failure(error::Internal);
    }
    return failure_;
}

void HamlibKeyer::release() noexcept {
    if (!isAcquired())
        return;
    answerLimit_.stop();
    watch_.stop();
    disconnect(rig_, nullptr, this, nullptr);
    HamlibRig *rig = std::exchange(rig_, nullptr);
    const QPointer<QThread> thread = std::exchange(thread_, nullptr);
    rig->setLatest(++latest_);
    const bool owed = std::exchange(owed_, false);
    // From here on the rig may be gone at any moment: its thread's end deletes it.
    QMetaObject::invokeMethod(rig, [rig, owed] { rig->close(owed); });
    // A release tried again is not waited for; nor Hamlib beyond the limit, still waiting for
    // the rig: the thread is then left to end by itself.
    if (!owed)
        awaitEnd(thread, QDeadlineTimer(kReleaseLimit));
}

quint64 HamlibKeyer::post(bool keyed) {
    const quint64 request = ++latest_;
    rig_->setLatest(request);
    QMetaObject::invokeMethod(rig_, [rig = rig_, keyed, request] { rig->setPtt(keyed, request); });
    if (!answerLimit_.isActive() && !failure_)
        answerLimit_.start();
    return request;
}

// Asks only while every request has been answered: the rig's thread works through them in
// order, and a question behind a slow request would tell nothing new.
void HamlibKeyer::watch() {
    if (!isAcquired() || failure_ || answered_ < latest_)
        return;
    const quint64 request = ++latest_;
    rig_->setLatest(request);
    QMetaObject::invokeMethod(rig_, [rig = rig_, request] { rig->check(request); });
    answerLimit_.start();
}

// Posts the release and waits for the rig's answer, bounded: nothing once confirmed; else the
// failure, marked and owed when the rig may be keyed.
std::optional<Failure> HamlibKeyer::confirmRelease() {
    const quint64 request = post(false);
    const std::optional<int> result = rig_->waitFor(request, QDeadlineTimer(kAnswerLimit));
    settled_ = std::max(settled_, request);
    answerLimit_.stop();
    if (result && *result == RIG_OK) {
        answered_ = std::max(answered_, request);
        ReleaseRetries::instance().confirmed();
        return std::nullopt;
    }
    const Failure cause =
        result ? Failure(std::abs(*result) == RIG_ETIMEOUT ? error::ReplyTimeout : error::DeviceIo,
                         QStringLiteral("%1: Empfang gescheitert, %2")
                             .arg(description_, HamlibRig::errorText(*result)))
               : Failure(error::ReplyTimeout,
                         QStringLiteral("%1: das Funkgerät bestätigt den Empfang nicht (%2 s)")
                             .arg(description_)
                             .arg(kAnswerLimit.count() / 1000));
    if (!rig_->mayBeKeyed())
        return cause;
    if (!owed_) {
        owed_ = true;
        ReleaseRetries::instance().begin();
    }
    return mayBeKeyed(cause);
}

void HamlibKeyer::onAnswered(quint64 request) {
    answered_ = std::max(answered_, request);
    if (answered_ >= latest_)
        answerLimit_.stop();
    else if (!failure_)
        answerLimit_.start();
}

void HamlibKeyer::onRefused(quint64 request, int number, const QString &reason) {
    // A refusal of what unkey() has waited for has been told by its result.
    if (request <= settled_)
        return;
    fail(Failure(number, reason));
}

void HamlibKeyer::fail(const Failure &failure) {
    answerLimit_.stop();
    watch_.stop();
    if (failure_ || !isAcquired())
        return;
    failure_ = failure;
    const std::optional<Failure> release = confirmRelease();
    if (release && release->mayLeaveKeyed())
        failure_ = mayBeKeyed(failure);
    emit failed(*failure_);
}

} // namespace tarvik
