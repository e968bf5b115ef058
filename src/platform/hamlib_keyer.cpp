#include "platform/hamlib_keyer.h"

#include "platform/hamlib_rig.h"

#include <QDeadlineTimer>
#include <QThread>

#include <hamlib/rig.h>

#include <algorithm>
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

} // namespace

HamlibKeyer::HamlibKeyer(int model, const QString &port, int speed)
    : model_(model), port_(port), speed_(speed),
      description_(port.isEmpty()
                       ? QStringLiteral("CAT (Hamlib-Modell %1)").arg(model)
                       : QStringLiteral("CAT (Hamlib-Modell %1, %2)").arg(model).arg(port)) {
    answerLimit_.setSingleShot(true);
    answerLimit_.setInterval(kAnswerLimit);
    connect(&answerLimit_, &QTimer::timeout, this, [this] {
        fail(Failure(error::ReplyTimeout, QStringLiteral("%1: das Funkgerät antwortet nicht (%2 s)")
                                              .arg(description_)
                                              .arg(kAnswerLimit.count() / 1000)));
    });
}

HamlibKeyer::~HamlibKeyer() {
    release();
}

void HamlibKeyer::acquire() {
    if (isAcquired())
        return;
    // Hamlib's messages go to standard error; what matters reaches the operator as a failure.
    rig_set_debug(RIG_DEBUG_NONE);
    RIG *rig = rig_init(rig_model_t(model_));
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

    failure_.reset();
    rig_ = new HamlibRig(rig, description_);
    thread_ = new QThread;
    rig_->moveToThread(thread_);
    connect(rig_, &HamlibRig::answered, this, &HamlibKeyer::onAnswered);
    connect(rig_, &HamlibRig::refused, this, &HamlibKeyer::onRefused);
    thread_->start();

    const quint64 request = ++latest_;
    rig_->setLatest(request);
    QMetaObject::invokeMethod(rig_, [rig = rig_, request] { rig->open(request); });
    answerLimit_.start();
}

void HamlibKeyer::key() {
    if (!isAcquired())
        throw Failure(
            error::PortNotOpen,
            QStringLiteral("%1: Verbindung zum Funkgerät nicht geöffnet").arg(description_));
    if (failure_)
        throw *failure_;
    post(true);
}

std::optional<Failure> HamlibKeyer::unkey() noexcept {
    if (!isAcquired())
        return std::nullopt;
    try {
        post(false);
    } catch (...) {
        return Failure(error::Internal);
    }
    return failure_;
}

void HamlibKeyer::release() noexcept {
    if (!isAcquired())
        return;
    answerLimit_.stop();
    disconnect(rig_, nullptr, this, nullptr);
    HamlibRig *rig = std::exchange(rig_, nullptr);
    QThread *thread = std::exchange(thread_, nullptr);
    rig->setLatest(++latest_);
    QMetaObject::invokeMethod(rig, [rig] { rig->close(); });
    if (thread->wait(QDeadlineTimer(kReleaseLimit))) {
        delete rig;
        delete thread;
        return;
    }
    // Hamlib is still waiting for the rig: the thread is left to end by itself, and what it
    // holds goes with it.
    connect(thread, &QThread::finished, rig, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished()) {
        // It ended between the wait and the connections, and nothing will tell of it again.
        delete rig;
        delete thread;
    }
}

void HamlibKeyer::post(bool keyed) {
    const quint64 request = ++latest_;
    rig_->setLatest(request);
    QMetaObject::invokeMethod(rig_, [rig = rig_, keyed, request] { rig->setPtt(keyed, request); });
    if (!answerLimit_.isActive() && !failure_)
        answerLimit_.start();
}

void HamlibKeyer::onAnswered(quint64 request) {
    answered_ = std::max(answered_, request);
    if (answered_ >= latest_)
        answerLimit_.stop();
    else if (!failure_)
        answerLimit_.start();
}

void HamlibKeyer::onRefused(quint64, int number, const QString &reason) {
    fail(Failure(number, reason));
}

void HamlibKeyer::fail(const Failure &failure) {
    answerLimit_.stop();
    if (failure_ || !isAcquired())
        return;
    failure_ = failure;
    post(false);
    emit failed(failure);
}

} // namespace tarvik
