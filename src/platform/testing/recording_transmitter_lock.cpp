// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/recording_transmitter_lock.h"

namespace tarvik::testing {

void RecordingTransmitterLock::ask() {
    if (failAsk)
        throw failure;
    // A repeated ask() first leaves the line, logging "transmitter release" if it was asked or
    // held, then joins it anew; failAsk throws before any of this, leaving the state as it was.
    release();
    asked_ = true;
    record(QStringLiteral("transmitter ask"));
}

bool RecordingTransmitterLock::tryTake() {
    ++tries;
    // Counted on every call; a lock already held answers true with no new event, and takenBy
    // blocks only a lock not yet taken.
    if (held_)
        return true;
    if (!asked_ || !takenBy.isEmpty())
        return false;
    held_ = true;
    record(QStringLiteral("transmitter take"));
    return true;
}

void RecordingTransmitterLock::release() noexcept {
    if (!asked_ && !held_)
        return;
    asked_ = false;
    held_ = false;
    record(QStringLiteral("transmitter release"));
}

void RecordingTransmitterLock::record(const QString &event) {
    if (events)
        events->append(event);
}

} // namespace tarvik::testing
