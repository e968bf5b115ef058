#include "platform/hamlib_rig.h"

#include "platform/failure.h"

#include <QThread>

#include <hamlib/rig.h>

#include <cstdlib>

namespace tarvik {
namespace {

QString hamlibErrorText(int result) {
    switch (std::abs(result)) {
    case RIG_ETIMEOUT:
        return QStringLiteral("keine Antwort");
    case RIG_EIO:
        return QStringLiteral("Verbindung gescheitert");
    case RIG_ECONF:
        return QStringLiteral("Einstellung ungültig");
    case RIG_EPROTO:
        return QStringLiteral("unverständliche Antwort");
    case RIG_ERJCTED:
        return QStringLiteral("Befehl abgelehnt");
    case RIG_ENAVAIL:
    case RIG_ENIMPL:
        return QStringLiteral("kann das Gerät nicht");
    case RIG_EPOWER:
        return QStringLiteral("Gerät ausgeschaltet");
    default:
        return QStringLiteral("Fehler");
    }
}

} // namespace

HamlibRig::HamlibRig(s_rig *rig, const QString &description)
    : rig_(rig), description_(description) {}

HamlibRig::~HamlibRig() {
    if (opened_) {
        if (keyed_)
            rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
        rig_close(rig_);
    }
    rig_cleanup(rig_);
}

void HamlibRig::open(quint64 request) {
    const int result = rig_open(rig_);
    opened_ = result == RIG_OK;
    finish(request, result, QStringLiteral("Verbindung zum Funkgerät"));
}

void HamlibRig::setPtt(bool keyed, quint64 request) {
    if (request < latest_.load() || !opened_)
        return;
    const int result = rig_set_ptt(rig_, RIG_VFO_CURR, keyed ? RIG_PTT_ON : RIG_PTT_OFF);
    if (result == RIG_OK)
        keyed_ = keyed;
    finish(request, result, keyed ? QStringLiteral("Senden") : QStringLiteral("Empfang"));
}

void HamlibRig::close() {
    if (opened_) {
        if (keyed_)
            rig_set_ptt(rig_, RIG_VFO_CURR, RIG_PTT_OFF);
        rig_close(rig_);
        opened_ = false;
    }
    QThread::currentThread()->quit();
}

void HamlibRig::finish(quint64 request, int result, const QString &what) {
    if (result == RIG_OK) {
        emit answered(request);
        return;
    }
    emit refused(request, std::abs(result) == RIG_ETIMEOUT ? error::ReplyTimeout : error::DeviceIo,
                 QStringLiteral("%1: %2 gescheitert, %3 (Hamlib: %4)")
                     .arg(description_, what, hamlibErrorText(result),
                          // Hamlib adds its last debug lines after the first.
                          QString::fromUtf8(rigerror(std::abs(result))).section(u'\n', 0, 0)));
}

} // namespace tarvik
