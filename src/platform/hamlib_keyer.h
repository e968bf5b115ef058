// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keys the transmitter by CAT command through Hamlib.

#include "platform/keyer.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

class QThread;

namespace tarvik {

class HamlibRig;

// The Hamlib model that drives a rig: the one chosen, or without a choice (0) Hamlib's network
// rig (2, a rigctld) for a port that reads HOST:PORT; nothing otherwise. Never the dummy rig
// that keys nothing, unless the operator chose it.
std::optional<int> catModelFor(int model, const QString &port);
// The refusal of CAT on port without a model.
Failure missingCatModel(const QString &port);

// Keys the transmitter by CAT command through Hamlib: a rig model from Hamlib's list on a
// serial device, or a rigctld reached as host:port with model 2 (NET rigctl). Hamlib runs on a
// thread of its own, and nothing here waits for it but for a bounded time: acquire() opens the
// rig there, key() posts the request and returns. While keyed, the rig's PTT is asked every
// kWatchInterval, so that a link that is lost is noticed then, not at the release. A rig that
// has not answered a request within kAnswerLimit, or that refuses one, is told by failed(),
// once, after the release of PTT has been tried; from then on key() throws that failure and
// unkey() returns it.
//
// unkey() waits at most kAnswerLimit for the rig to confirm the release. A release that is not
// confirmed while the rig may be keyed is owed: it is told as such (mayBeKeyed()), and once
// the keyer is released it is tried again on the rig's thread, reconnecting, for
// HamlibRig::kKeepReleasing, which ReleaseRetries follows.
//
// release() waits at most kReleaseLimit for the rig to let go of PTT and close, none while a
// release is owed; a rig that does not answer is left to its thread, which ends when Hamlib
// gives up. Whenever the thread ends, its end alone deletes the rig and the thread.
class HamlibKeyer : public Keyer {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kAnswerLimit{2000};
    static constexpr std::chrono::milliseconds kReleaseLimit{1000};
    static constexpr std::chrono::milliseconds kWatchInterval{250};

    // model: Hamlib's number, 0 for none chosen; port: the rig's device, or host:port of a
    // rigctld; speed: the serial line's baud rate.
    HamlibKeyer(int model, const QString &port, int speed);
    ~HamlibKeyer() override;

    // Throws Failure for a model Hamlib does not know or settings it refuses; the rig's own
    // answer comes later, through failed() when it fails.
    void acquire() override;
    bool isAcquired() const override { return rig_ != nullptr; }
    // Waits for the rig's opening, which key() would otherwise queue behind.
    void waitUntilReady(QDeadlineTimer deadline) noexcept override;
    void key() override;
    std::optional<Failure> unkey() noexcept override;
    void release() noexcept override;

  private:
    quint64 post(bool keyed);
    void watch();
    std::optional<Failure> confirmRelease();
    void onAnswered(quint64 request);
    void onRefused(quint64 request, int number, const QString &reason);
    void fail(const Failure &failure);

    std::optional<int> model_;
    QString port_;
    int speed_;
    QString description_;
    QPointer<QThread> thread_;
    HamlibRig *rig_ = nullptr;
    QTimer answerLimit_;
    QTimer watch_;
    quint64 latest_ = 0;
    quint64 opening_ = 0;
    quint64 answered_ = 0;
    quint64 settled_ = 0; // requests up to this one were waited for here
    bool owed_ = false;   // a release is owed, ReleaseRetries told
    std::optional<Failure> failure_;
};

} // namespace tarvik
