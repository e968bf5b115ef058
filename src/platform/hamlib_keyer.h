#pragma once

#include "platform/keyer.h"

#include <QString>
#include <QTimer>

#include <chrono>

class QThread;

namespace tarvik {

class HamlibRig;

// Keys the transmitter by CAT command through Hamlib: a rig model from Hamlib's list on a
// serial device, or a rigctld reached as host:port with model 2 (NET rigctl). Hamlib runs on a
// thread of its own, and nothing here waits for it: acquire() opens the rig there, key() and
// unkey() post the request and return. A rig that has not answered a request within
// kAnswerLimit, or that refuses one, is told by failed(), once, after the release of PTT has
// been posted; from then on key() throws that failure and unkey() returns it.
//
// release() waits at most kReleaseLimit for the rig to let go of PTT and close; a rig that
// does not answer is left to its thread, which ends when Hamlib gives up.
class HamlibKeyer : public Keyer {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kAnswerLimit{2000};
    static constexpr std::chrono::milliseconds kReleaseLimit{1000};

    // port: the rig's device, or host:port of a rigctld; speed: the serial line's baud rate.
    HamlibKeyer(int model, const QString &port, int speed);
    ~HamlibKeyer() override;

    // Throws Failure for a model Hamlib does not know or settings it refuses; the rig's own
    // answer comes later, through failed() when it fails.
    void acquire() override;
    bool isAcquired() const override { return rig_ != nullptr; }
    void key() override;
    std::optional<Failure> unkey() noexcept override;
    void release() noexcept override;

  private:
    void post(bool keyed);
    void onAnswered(quint64 request);
    void onRefused(quint64 request, int number, const QString &reason);
    void fail(const Failure &failure);

    int model_;
    QString port_;
    int speed_;
    QString description_;
    QThread *thread_ = nullptr;
    HamlibRig *rig_ = nullptr;
    QTimer answerLimit_;
    quint64 latest_ = 0;
    quint64 answered_ = 0;
    std::optional<Failure> failure_;
};

} // namespace tarvik
