// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tone_clips.h"

#include "platform/failure.h"
#include "player/dtmf_keys.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tarvik {

namespace {

constexpr int kKeys = 16;

// 250.0 ms at 11025 Hz, faded in and out so that the tone starts and stops without a click.
constexpr int kNormalSamples = 2756;
constexpr int kRampSamples = 90;

// The short tones run at full level from the first to the last sample; their lengths, by key
// index, are those the controller's users have always heard.
constexpr std::array<int, kKeys> kHighspeedSamples{1153, 1100, 1106, 1105, 1164, 1102, 1100, 1107,
                                                   1141, 1135, 1135, 1157, 1122, 1158, 1107, 1131};

// Each of the two sines has this amplitude in sample units; their sum stays within 128 +- 64.
constexpr double kAmplitude = 32.0;
constexpr int kSilence = 128;

void appendU16(QByteArray &bytes, quint16 value) {
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

void appendU32(QByteArray &bytes, quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// Sample n of a key's tone of count samples faded over ramp, with the two sines' peaks in
// sample units.
double toneValue(const KeyFrequencies &f, int n, int count, int ramp, double lowPeak,
                 double highPeak) {
    const double step = 2.0 * std::numbers::pi / kClipSampleRate;
    double fade = 1.0;
    if (ramp > 0)
        fade = std::min({1.0, double(n) / ramp, double(count - 1 - n) / ramp});
    return fade *
           (lowPeak * std::sin(step * f.lowHz * n) + highPeak * std::sin(step * f.highHz * n));
}

QByteArray samples(int keyIndex, int count, int ramp) {
    const KeyFrequencies f = keyFrequencies(keyIndex);
    QByteArray data(count, char(kSilence));
    for (int n = 0; n < count; ++n)
        data[n] =
            char(kSilence + int(std::lround(toneValue(f, n, count, ramp, kAmplitude, kAmplitude))));
    return data;
}

int rampOf(int number) {
    return number < kHighspeedClipBase ? kRampSamples : 0;
}

QByteArray waveImage(const QByteArray &data, bool withFact) {
    // A chunk of odd length is followed by one pad byte, counted in the RIFF size only.
    const int pad = data.size() % 2;
    const quint32 riffSize = 4 + (8 + 16) + (withFact ? 8 + 4 : 0) + 8 + data.size() + pad;

    QByteArray image;
    image.append("RIFF");
    appendU32(image, riffSize);
    image.append("WAVE");
    image.append("fmt ");
    appendU32(image, 16);
    appendU16(image, 1); // PCM
    appendU16(image, 1); // mono
    appendU32(image, kClipSampleRate);
    appendU32(image, kClipSampleRate); // bytes per second
    appendU16(image, 1);               // block alignment
    appendU16(image, 8);               // bits per sample
    if (withFact) {
        image.append("fact");
        appendU32(image, 4);
        appendU32(image, quint32(data.size()));
    }
    image.append("data");
    appendU32(image, quint32(data.size()));
    image.append(data);
    if (pad)
        image.append('\0');
    return image;
}

int clipSamples(int number) {
    if (number > kNormalClipBase && number <= kNormalClipBase + kKeys)
        return kNormalSamples;
    if (number > kHighspeedClipBase && number <= kHighspeedClipBase + kKeys)
        return kHighspeedSamples[number - kHighspeedClipBase - 1];
    throw Failure(error::ResourceNotFound,
                  QStringLiteral("Tonclip %1 nicht vorhanden").arg(number));
}

struct ClipSet {
    std::array<QByteArray, kKeys> normal;
    std::array<QByteArray, kKeys> highspeed;

    ClipSet() {
        for (int key = 1; key <= kKeys; ++key) {
            normal[key - 1] = waveImage(samples(key, kNormalSamples, kRampSamples), false);
            highspeed[key - 1] = waveImage(samples(key, kHighspeedSamples[key - 1], 0), true);
        }
    }
};

const ClipSet &clipSet() {
    static const ClipSet set;
    return set;
}

} // namespace

int toneClipSamples(int number) {
    return clipSamples(number);
}

QByteArray toneSamples(int number, const ToneLevel &level) {
    const int count = clipSamples(number);
    const KeyFrequencies f = keyFrequencies(number % 100);
    const double fullScale = 32767.0;
    const double lowPeak = fullScale * std::pow(10.0, (level.levelDbfs - level.twistDb / 2) / 20);
    const double highPeak = fullScale * std::pow(10.0, (level.levelDbfs + level.twistDb / 2) / 20);
    QByteArray data;
    data.reserve(2 * count);
    for (int n = 0; n < count; ++n) {
        const double value = toneValue(f, n, count, rampOf(number), lowPeak, highPeak);
        char raw[2];
        qToLittleEndian(qint16(std::lround(std::clamp(value, -fullScale, fullScale))), raw);
        data.append(raw, 2);
    }
    return data;
}

QByteArray toneClip(int number) {
    clipSamples(number);
    if (number < kHighspeedClipBase)
        return clipSet().normal[number - kNormalClipBase - 1];
    return clipSet().highspeed[number - kHighspeedClipBase - 1];
}

} // namespace tarvik
