// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The station's transmitter, taken by one sequence at a time. Implemented by FileTransmitterLock,
// and RecordingTransmitterLock in tests.

#include <QString>

namespace tarvik {

// The station's transmitter, taken by one sequence at a time of whichever program plays, so
// that two programs never mix their tones on the air. Those who ask wait in the order they
// asked: ask() joins the line, tryTake() takes the transmitter once it is free and nobody who
// asked earlier still waits. Nothing here waits: the caller asks again on a timer.
//
// ask() and tryTake() throw Failure when the lock cannot be used. release() gives the
// transmitter back, or leaves the line; it is safe to repeat and never throws.
class TransmitterLock {
  public:
    virtual ~TransmitterLock() = default;
    virtual void ask() = 0;
    virtual bool tryTake() = 0;
    // Who holds the transmitter, as the holder wrote it: "Bedienfeld, PID 1234"; empty when
    // that is not known.
    virtual QString holder() const = 0;
    virtual void release() noexcept = 0;
};

} // namespace tarvik
