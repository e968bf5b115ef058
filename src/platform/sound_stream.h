// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the caller's side of a sound output and the thread that plays its stream share.

#include "platform/failure.h"
#include "platform/sound_output.h"

#include <QByteArray>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>

namespace tarvik {

// One stream's state, under the mutex. The caller hands samples over and asks to finish or
// stop; the thread tells how far the output has played and how the stream ended.
struct SoundStream {
    std::mutex mutex;
    std::condition_variable endedChanged;
    // From the caller.
    QByteArray pending; // samples not yet handed to the output
    bool finishing = false;
    bool stopping = false;
    // From the thread, in frames of the whole stream, any silence before the samples included.
    qint64 sounded = 0;
    bool running = false;     // samples written from now on sound without a break
    qint64 samplesStart = -1; // where the caller's samples begin
    qint64 samplesWritten = 0;
    bool drained = false;
    std::optional<Failure> failure;
    bool ended = false;

    qint64 samplesEnd() const {
        return samplesStart < 0 ? std::numeric_limits<qint64>::max()
                                : samplesStart + samplesWritten;
    }
};

} // namespace tarvik
