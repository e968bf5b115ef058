// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A transmitter lock that records what is done to it, taken by another program where the test
// says.

#include "platform/failure.h"
#include "platform/transmitter_lock.h"

#include <QStringList>

namespace tarvik::testing {

// A transmitter lock that records what is done to it, taken by another program where the test
// says.
//
// Events (appended to the shared log when one is given): "transmitter ask", "transmitter take"
// when tryTake() takes it, "transmitter release" when a release gives it back or leaves the
// line. A tryTake() that finds it taken records nothing, so that a log does not depend on how
// often a waiter looks.
//
// Scripting: takenBy names the other program that holds it (tryTake() is false while it is not
// empty); failAsk makes ask() throw `failure`.
class RecordingTransmitterLock : public TransmitterLock {
  public:
    explicit RecordingTransmitterLock(QStringList *events = nullptr) : events(events) {}

    void ask() override;
    bool tryTake() override;
    QString holder() const override { return takenBy; }
    void release() noexcept override;

    bool held() const { return held_; }
    bool asked() const { return asked_; }

    QStringList *events;
    QString takenBy;
    int tries = 0; // every tryTake(), taken or not
    bool failAsk = false;
    Failure failure{error::PermissionDenied,
                    QStringLiteral("Sperre des Senders /run/lock/tarvik16-sender.lock: Zugriff "
                                   "verweigert")};

  private:
    void record(const QString &event);

    bool asked_ = false;
    bool held_ = false;
};

} // namespace tarvik::testing
