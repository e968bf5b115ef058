// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A keyer that records what is done to it and fails where the test says.

#include "platform/failure.h"
#include "platform/keyer.h"

#include <QList>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tarvik::testing {

// A keyer that records what is done to it and fails where the test says.
//
// Events (appended to the shared log when one is given; a step that fails gets " failed"):
//   "acquire", "key", "unkey", "release", and "ready" when a keyer that opens later is waited for
// release() of a keyer that is not acquired records nothing. Every event is also kept in
// `moments` with the moment it happened, so that a measurement can read when the transmitter
// was keyed and released.
//
// Like a real keyer: key() throws Failure(error::PortNotOpen) unless acquired, acquiring an
// acquired keyer throws Failure(error::PortInUse), and release() unkeys first.
//
// Scripting: opensLater makes acquire() leave the keyer opening until waitUntilReady();
// failAt makes that step fail with `failure` (acquire and key throw it, unkey
// returns it, release records it as failed); vanish() gives failed() as a device that went
// away does, and leaves the keyer not acquired.
class RecordingKeyer : public Keyer {
  public:
    enum class FailAt { Never, Acquire, Key, Unkey };
    struct Moment {
        QString event;
        std::chrono::steady_clock::time_point when;
    };

    // events may be shared with other recording seams so that a test sees the order of all.
    explicit RecordingKeyer(QStringList *events = nullptr);
    ~RecordingKeyer() override;

    void acquire() override;
    bool isAcquired() const override { return acquired_; }
    void key() override;
    std::optional<Failure> unkey() noexcept override;
    void release() noexcept override;
    void waitUntilReady(QDeadlineTimer deadline) noexcept override;

    void vanish(const Failure &reason);

    bool keyed() const { return keyed_; }

    FailAt failAt = FailAt::Never;
    bool opensLater = false;
    Failure failure{error::DeviceIo, QStringLiteral("/dev/ttyUSB0: Eingabe-/Ausgabefehler")};
    QList<Moment> moments;

  private:
    void record(const QString &event, bool failed = false);

    QStringList *events_;
    bool acquired_ = false;
    bool keyed_ = false;
    bool opening_ = false;
};

} // namespace tarvik::testing
