// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The format and samples of a RIFF WAVE image.

#include <QByteArray>

namespace tarvik {

// The sound of a RIFF WAVE image with PCM samples: its format and its sample bytes.
struct WaveSound {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0; // 8 (unsigned) or 16 (signed, little-endian)
    QByteArray samples;    // whole frames only
};

// Reads the "fmt " and "data" chunks of the image, skipping any other chunk. An image that is
// no complete PCM WAVE image of 8 or 16 bits throws Failure(error::InvalidCall).
WaveSound parseWaveImage(const QByteArray &image);

} // namespace tarvik
