#pragma once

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

} // namespace tarvik
