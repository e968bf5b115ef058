// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/dtmf_keys.h"
#include "player/tone_clips.h"
#include "platform/failure.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <numbers>

using namespace tarvik;

namespace {

// The four low and four high keypad frequencies; each key tone should hold exactly one of each.
const QList<int> kAllHz{697, 770, 852, 941, 1209, 1336, 1477, 1633};

// Lengths in samples of the Highspeed clips, by key index.
const QList<int> kHighspeedSamples{1153, 1100, 1106, 1105, 1164, 1102, 1100, 1107,
                                   1141, 1135, 1135, 1157, 1122, 1158, 1107, 1131};

// Reads at the byte offset `at`; the caller must make sure four bytes lie there.
quint32 u32(const QByteArray &bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.data() + at);
}
quint16 u16(const QByteArray &bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

// The samples of a clip: the data chunk, found by walking the chunks.
QByteArray dataOf(const QByteArray &image) {
    // Chunks begin after "RIFF", the size and "WAVE", 12 bytes in all.
    int at = 12;
    // Walking stops once no full 8-byte chunk header fits.
    while (at + 8 <= image.size()) {
        const int size = int(u32(image, at + 4));
        if (image.mid(at, 4) == "data")
            return image.mid(at + 8, size);
        // Skips header, body and the pad byte of an odd size: a size of 1153 advances by 8 + 1153
        // + 1 = 1162.
        at += 8 + size + size % 2;
    }
    // An image without a data chunk yields no samples.
    return {};
}

// Amplitude, in sample units, of the frequency hz in the samples (Goertzel over a Hann window,
// so that the neighbouring keypad frequencies do not leak into each other).
double amplitudeAt(const QByteArray &data, int hz) {
    const int n = int(data.size());
    // The Goertzel coefficient 2·cos(2π·hz/rate) fixes the frequency the recurrence below responds
    // to.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kClipSampleRate);
    double s1 = 0, s2 = 0, windowSum = 0;
    for (int i = 0; i < n; ++i) {
        // The Hann weight is 0 at the first and last sample and 1 in the middle.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        windowSum += w;
        // Samples are unsigned 8-bit bytes, with 128 as silence.
        const double x = w * (static_cast<unsigned char>(data[i]) - 128.0);
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A windowed sine of amplitude A gives a magnitude of about A·windowSum/2, so doubling and
    // dividing by the sum returns A.
    return 2.0 * std::sqrt(power) / windowSum;
}

// The largest distance from 128 among the samples in [from, to).
int largestDeviation(const QByteArray &data, int from, int to) {
    int largest = 0;
    for (int i = from; i < to; ++i)
        largest = std::max(largest, std::abs(static_cast<unsigned char>(data[i]) - 128));
    return largest;
}

} // namespace

class ToneClipsTest : public QObject {
    Q_OBJECT

  private slots:
    void headerAndLength_data();
    void headerAndLength();
    void keyToneHasItsTwoFrequenciesOnly_data();
    void keyToneHasItsTwoFrequenciesOnly();
    void normalTonesFadeInAndOutHighspeedTonesDoNot();
    void numbersWithoutClipFail_data();
    void numbersWithoutClipFail();
    void clipsAreGeneratedOnce();
    void charactersWithoutKey();
};

void ToneClipsTest::headerAndLength_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("withFact");
    // Clips 101–116 each have 2756 samples and no fact chunk; clips 201–216 have the Highspeed
    // lengths from the table and a fact chunk.
    for (int key = 1; key <= 16; ++key) {
        QTest::addRow("%d", 100 + key) << 100 + key << 2756 << false;
        QTest::addRow("%d", 200 + key) << 200 + key << kHighspeedSamples[key - 1] << true;
    }
}

void ToneClipsTest::headerAndLength() {
    QFETCH(int, number);
    QFETCH(int, samples);
    QFETCH(bool, withFact);
    const QByteArray image = toneClip(number);
    // An odd count needs one pad byte: 1153 samples give a pad of 1.
    const int pad = samples % 2;
    // The fact chunk takes 8 + 4 = 12 bytes, moving the data chunk from 36 to 48.
    const int dataAt = withFact ? 48 : 36;

    // Clip 101 gives 36 + 8 + 2756 + 0 = 2800 bytes, and clip 201 gives 48 + 8 + 1153 + 1 = 1210.
    QCOMPARE(image.size(), dataAt + 8 + samples + pad);
    QCOMPARE(image.left(4), QByteArray("RIFF"));
    // The RIFF size leaves out the 8 bytes of "RIFF" and the size field itself.
    QCOMPARE(u32(image, 4), quint32(image.size() - 8));
    QCOMPARE(image.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(u32(image, 16), 16u);
    QCOMPARE(u16(image, 20), 1);      // PCM
    QCOMPARE(u16(image, 22), 1);      // mono
    QCOMPARE(u32(image, 24), 11025u); // samples per second
    QCOMPARE(u32(image, 28), 11025u); // bytes per second
    QCOMPARE(u16(image, 32), 1);      // block alignment
    QCOMPARE(u16(image, 34), 8);      // bits per sample
    if (withFact) {
        QCOMPARE(image.mid(36, 4), QByteArray("fact"));
        QCOMPARE(u32(image, 40), 4u);
        // The fact chunk carries the sample count.
        QCOMPARE(u32(image, 44), quint32(samples));
    }
    QCOMPARE(image.mid(dataAt, 4), QByteArray("data"));
    QCOMPARE(u32(image, dataAt + 4), quint32(samples));
    if (pad)
        QCOMPARE(image.back(), '\0');

    // Two sines of 32 each: never beyond 128 +- 64.
    QVERIFY(largestDeviation(dataOf(image), 0, samples) <= 64);
}

void ToneClipsTest::keyToneHasItsTwoFrequenciesOnly_data() {
    QTest::addColumn<QChar>("character");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("lowHz");
    QTest::addColumn<int>("highHz");

    // The key index runs 1–9 for the digits, 10 for '0', 11–14 for A–D, 15 for '*' and 16 for '#'.
    const struct {
        char character;
        int index, low, high;
    } keys[] = {
        {'1', 1, 697, 1209},  {'2', 2, 697, 1336},  {'3', 3, 697, 1477},  {'4', 4, 770, 1209},
        {'5', 5, 770, 1336},  {'6', 6, 770, 1477},  {'7', 7, 852, 1209},  {'8', 8, 852, 1336},
        {'9', 9, 852, 1477},  {'0', 10, 941, 1336}, {'A', 11, 697, 1633}, {'B', 12, 770, 1633},
        {'C', 13, 852, 1633}, {'D', 14, 941, 1633}, {'*', 15, 941, 1209}, {'#', 16, 941, 1477}};
    for (const auto &k : keys)
        QTest::addRow("%c", k.character)
            << QChar::fromLatin1(k.character) << k.index << k.low << k.high;
}

void ToneClipsTest::keyToneHasItsTwoFrequenciesOnly() {
    QFETCH(QChar, character);
    QFETCH(int, index);
    QFETCH(int, lowHz);
    QFETCH(int, highHz);
    QCOMPARE(keyIndex(character), index);

    // Normal and Highspeed clips of a key share its index and differ only by their base number.
    for (int base : {kNormalClipBase, kHighspeedClipBase}) {
        const QByteArray data = dataOf(toneClip(base + index));
        for (int hz : kAllHz) {
            const double amplitude = amplitudeAt(data, hz);
            if (hz == lowHz || hz == highHz) {
                // The key's own two frequencies must measure 28–34, about 32; any other keypad
                // frequency must stay at or below 1.
                if (amplitude < 28.0 || amplitude > 34.0)
                    QFAIL(qPrintable(QStringLiteral("clip %1: %2 Hz at %3, not about 32")
                                         .arg(base + index)
                                         .arg(hz)
                                         .arg(amplitude)));
            } else if (amplitude > 1.0) {
                QFAIL(qPrintable(QStringLiteral("clip %1: stray %2 Hz at %3")
                                     .arg(base + index)
                                     .arg(hz)
                                     .arg(amplitude)));
            }
        }
    }
}

void ToneClipsTest::normalTonesFadeInAndOutHighspeedTonesDoNot() {
    for (int key = 1; key <= 16; ++key) {
        const QByteArray normal = dataOf(toneClip(100 + key));
        const int n = int(normal.size());
        // Silent at both ends, under half level after the first and before the last 20 of
        // about 90 ramp samples, at full level in between.
        QCOMPARE(static_cast<unsigned char>(normal.front()), 128);
        QCOMPARE(static_cast<unsigned char>(normal.back()), 128);
        QVERIFY(largestDeviation(normal, 0, 20) < 32);
        QVERIFY(largestDeviation(normal, n - 20, n) < 32);
        // Beyond the first and last 100 samples the tone must have reached its full level.
        QVERIFY(largestDeviation(normal, 100, n - 100) >= 56);

        const QByteArray highspeed = dataOf(toneClip(200 + key));
        const int h = int(highspeed.size());
        // Highspeed clips already reach 40 within their first 20 samples and still hold it in
        // their last 20: there is no ramp.
        QVERIFY(largestDeviation(highspeed, 0, 20) >= 40);
        QVERIFY(largestDeviation(highspeed, h - 20, h) >= 40);
    }
}

void ToneClipsTest::numbersWithoutClipFail_data() {
    QTest::addColumn<int>("number");
    // 0, 100 and 200 lie below the keys, 117 and 217 beyond key 16, 150 between the two ranges,
    // and -101 is negative.
    for (int number : {0, 100, 117, 150, 200, 217, -101})
        QTest::addRow("%d", number) << number;
}

void ToneClipsTest::numbersWithoutClipFail() {
    QFETCH(int, number);
    try {
        toneClip(number);
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), error::ResourceNotFound);
    }
}

void ToneClipsTest::clipsAreGeneratedOnce() {
    // Equal data pointers show that both calls return the same buffer, so the clip is built only
    // once.
    QCOMPARE(toneClip(105).constData(), toneClip(105).constData());
    QCOMPARE(toneClip(205).constData(), toneClip(205).constData());
}

void ToneClipsTest::charactersWithoutKey() {
    // Lowercase letters get no key, though 'A' does.
    for (QChar c : QStringLiteral("aEe xX+\t"))
        QCOMPARE(keyIndex(c), 0);
    // A null QChar also maps to 0.
    QCOMPARE(keyIndex(QChar()), 0);
}

QTEST_GUILESS_MAIN(ToneClipsTest)
#include "tst_tone_clips.moc"
