// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tone clips of the DTMF characters, as 8-bit WAVE images or at a tone level of their own.

#include <QByteArray>

namespace tarvik {

// The clip of a DTMF character is its key index plus one of these bases: 250 ms tones, or
// tones of about 100 ms for Highspeed.
inline constexpr int kNormalClipBase = 100;
inline constexpr int kHighspeedClipBase = 200;

// Samples per second of every clip.
inline constexpr int kClipSampleRate = 11025;

// The complete RIFF WAVE image of clip number 101 to 116 or 201 to 216: unsigned 8-bit mono at
// 11025 Hz, the key's two frequencies at equal level. Generated on first use and kept for the
// life of the program. Any other number throws Failure(error::ResourceNotFound).
QByteArray toneClip(int number);

// Number of samples of the clip's tone; throws like toneClip for a number without clip.
int toneClipSamples(int number);

// How loud the tones are made: the peak of each of the two sines in dB of full scale, and the
// twist, the high group's level minus the low group's, split evenly around the level (at twist
// +2 the high group is 1 dB above the level and the low group 1 dB below). The defaults are the
// clips' own: 32 of 128 sample units, -12.04 dBFS, which operators know as -12.
struct ToneLevel {
    double levelDbfs = -12.0;
    double twistDb = 0.0;
    bool operator==(const ToneLevel &) const = default;
};

// The tone of clip `number` at `level` as signed 16-bit little-endian mono samples at
// kClipSampleRate, of the clip's length and with its fades. Where the two sines together would
// pass full scale they are held at it. Throws like toneClip for a number without clip.
QByteArray toneSamples(int number, const ToneLevel &level);

} // namespace tarvik
