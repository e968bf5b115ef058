// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound of a whole sequence: each character's tone and its gap.

#include "platform/failure.h"
#include "platform/sound_output.h"
#include "player/tone_clips.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace tarvik {

// One step of `pause`: the silence after each tone lasts pause x this. At pause 1 it is the
// shortest pause that hardware DTMF decoders such as the controller's take for certain.
inline constexpr std::chrono::milliseconds kGapStep{40};

// The sound of a whole sequence: each character's tone clip followed by its gap, sample for
// sample, in the clips' format.
struct SequenceSound {
    SoundFormat format;
    QByteArray samples;
    // The frame at which each character's tone begins.
    QList<qint64> toneStarts;
    // The failure of the first character that has no tone clip; the sound then ends before
    // that character, whose position is toneStarts.size().
    std::optional<Failure> failure;
};

// Highspeed takes the short clips; pause is the value of `pause`, 1 to 10. At the clips' own
// level the sound is the clips themselves, 8-bit; at any other level or twist it is made anew,
// 16-bit, so that a low level keeps its fine steps.
SequenceSound sequenceSound(const QString &sequence, bool highspeed, int pause,
                            const ToneLevel &level = {});

} // namespace tarvik
