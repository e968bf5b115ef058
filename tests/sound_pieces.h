// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What 8-bit samples hold, piece by piece: tone clips and runs of silence.

#include "player/tone_clips.h"
#include "platform/wave_image.h"

#include <QStringList>

#include <algorithm>
#include <array>

// What 8-bit samples at the clips' rate hold, piece by piece, read against the tone clips:
// "115" for the tone of clip 115, "silence 40.0 ms" for a run of silence (to a tenth of a
// millisecond), "?" for a sample that is neither.
inline QStringList soundPieces(const QByteArray &samples) {
    static const auto clips = [] {
        std::array<std::pair<int, QByteArray>, 32> all;
        int i = 0;
        for (int base : {tarvik::kNormalClipBase, tarvik::kHighspeedClipBase})
            for (int number = base + 1; number <= base + 16; ++number)
                all.at(i++) = {number, tarvik::parseWaveImage(tarvik::toneClip(number)).samples};
        return all;
    }();

    QStringList pieces;
    qsizetype silence = 0;
    const auto endSilence = [&] {
        if (silence > 0)
            pieces.append(QStringLiteral("silence %1 ms")
                              .arg(double(silence) * 1000 / tarvik::kClipSampleRate, 0, 'f', 1));
        silence = 0;
    };
    for (qsizetype at = 0; at < samples.size();) {
        const auto clip = std::find_if(clips.begin(), clips.end(), [&](const auto &c) {
            return QByteArrayView(samples).sliced(at).startsWith(c.second);
        });
        if (clip != clips.end()) {
            endSilence();
            pieces.append(QString::number(clip->first));
            at += clip->second.size();
        } else if (samples[at] == '\x80') {
            ++silence;
            ++at;
        } else {
            endSilence();
            pieces.append(QStringLiteral("?"));
            ++at;
        }
    }
    endSilence();
    return pieces;
}
