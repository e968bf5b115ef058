// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One way of keying a transmitter. Implemented by SerialLineKeyer, Cm108Keyer, HamlibKeyer and
// NoKeyer, and RecordingKeyer in tests.

#include "platform/failure.h"

#include <QDeadlineTimer>
#include <QObject>

#include <optional>

namespace tarvik {

// One way of keying a transmitter: a serial line, a USB sound chip's GPIO, a CAT command, or
// nothing at all. The device is acquired once and held while the program needs it, released
// (unkeyed) right after it opens: Linux raises a serial port's lines whenever it opens, and an
// inverted line must be held at its idle level.
//
// acquire() and key() throw Failure. unkey() is bounded, safe to repeat and never throws; it
// returns the failure of a release that could not be confirmed, marked (mayBeKeyed()) when
// the transmitter may have been keyed. release() unkeys and gives the
// device back. A failure found while the device is held (a device that vanished, a rig that
// stopped answering) is told by failed(), once, on the thread of the keyer's owner.
//
// Not responsible for when to key, nor for how long: the player decides both.
class Keyer : public QObject {
    Q_OBJECT
  public:
    virtual void acquire() = 0;
    virtual bool isAcquired() const = 0;
    virtual void key() = 0;
    virtual std::optional<Failure> unkey() noexcept = 0;
    virtual void release() noexcept = 0;
    // Returns once a key() would go out at once, or when the deadline passes. A device that
    // opens in the background takes its first key only after its opening; waiting here keeps
    // that wait out of the TX delay. Never throws: a failed opening is told by failed().
    virtual void waitUntilReady(QDeadlineTimer) noexcept {}

  signals:
    void failed(const tarvik::Failure &failure);
};

// The cause of a release that could not be confirmed, with what the operator must know and do
// now: the transmitter may still be keyed.
Failure mayBeKeyed(const Failure &cause);
// The failure of a release by a keyer that cannot try again: marked, and told to
// ReleaseRetries, when the transmitter was keyed.
Failure releaseFailed(const Failure &cause, bool wasKeyed);
// A release confirmed by a keyer, told to ReleaseRetries when the transmitter was keyed.
void releaseConfirmed(bool wasKeyed);

} // namespace tarvik
