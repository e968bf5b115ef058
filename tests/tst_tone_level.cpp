// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/dtmf_keys.h"
#include "player/sequence_sound.h"
#include "player/tone_clips.h"
#include "tone_power.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <numbers>

using namespace tarvik;

namespace {

// The samples from..to of a sequence's sound as fractions of full scale.
QList<double> scaled(const SequenceSound &sound, qint64 from, qint64 to) {
    QList<double> values;
    for (qint64 i = from; i < to; ++i) {
        if (sound.format.bitsPerSample == 8)
            values.append((static_cast<unsigned char>(sound.samples[i]) - 128.0) / 128.0);
        else
            values.append(qFromLittleEndian<qint16>(sound.samples.constData() + 2 * i) / 32768.0);
    }
    return values;
}

} // namespace

class ToneLevelTest : public QObject {
    Q_OBJECT

  private slots:
    void eachGroupAtItsLevel_data();
    void eachGroupAtItsLevel();
    void tooLoudIsHeldAtFullScale();
};

void ToneLevelTest::eachGroupAtItsLevel_data() {
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("twist");
    QTest::addColumn<bool>("highspeed");
    QTest::addColumn<int>("bits");
    const struct {
        const char *name;
        double level, twist;
        bool highspeed;
        int bits;
    } rows[] = {
        {"defaults: the clips", -12, 0, false, 8},
        {"defaults, Highspeed: the clips", -12, 0, true, 8},
        {"louder", -6.5, 0, false, 16},
        {"quieter", -30, 0, false, 16},
        {"very quiet", -50, 0, true, 16},
        {"high group up", -12, 6, false, 16},
        {"high group down", -12, -6, true, 16},
        {"quiet with twist", -35, 3, false, 16},
        {"loud with negative twist", -8, -4.5, true, 16},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.level << r.twist << r.highspeed << r.bits;
}

// Every key of a sequence at the asked level and twist, with the tones and gaps as long as the
// clips' own.
void ToneLevelTest::eachGroupAtItsLevel() {
    QFETCH(double, level);
    QFETCH(double, twist);
    QFETCH(bool, highspeed);
    QFETCH(int, bits);
    const QString keys = QStringLiteral("123A456B789C*0#D");
    const SequenceSound sound = sequenceSound(keys, highspeed, 2, ToneLevel{level, twist});
    const SequenceSound clips = sequenceSound(keys, highspeed, 2);
    QVERIFY(!sound.failure);
    QCOMPARE(sound.format.bitsPerSample, bits);
    QCOMPARE(sound.toneStarts, clips.toneStarts);
    QCOMPARE(sound.samples.size() / sound.format.frameBytes(),
             clips.samples.size() / clips.format.frameBytes());

    for (qsizetype i = 0; i < keys.size(); ++i) {
        const int number = (highspeed ? kHighspeedClipBase : kNormalClipBase) + keyIndex(keys[i]);
        // The normal tones' fades are left out of the measurement.
        const int skip = highspeed ? 0 : 100;
        const qint64 from = sound.toneStarts[i] + skip;
        const QList<double> tone = scaled(sound, from, from + toneClipSamples(number) - 2 * skip);
        const KeyFrequencies f = keyFrequencies(keyIndex(keys[i]));
        const double low = dbfsAt(tone, kClipSampleRate, f.lowHz);
        const double high = dbfsAt(tone, kClipSampleRate, f.highHz);
        if (std::abs(low - (level - twist / 2)) > 0.5 || std::abs(high - (level + twist / 2)) > 0.5)
            QFAIL(qPrintable(QStringLiteral("%1: low group %2 dBFS, high group %3 dBFS")
                                 .arg(keys[i])
                                 .arg(low, 0, 'f', 2)
                                 .arg(high, 0, 'f', 2)));
    }
}

// Two sines that together pass full scale are held at its ends, never wrapped round to the
// other sign (which would sound as a crackle no decoder takes).
void ToneLevelTest::tooLoudIsHeldAtFullScale() {
    const SequenceSound sound = sequenceSound(QStringLiteral("5"), true, 1, ToneLevel{-3, 0});
    const QList<double> values = scaled(sound, 0, toneClipSamples(205));
    const auto [lowest, highest] = std::minmax_element(values.cbegin(), values.cend());
    QCOMPARE(*highest, 32767 / 32768.0);
    QCOMPARE(*lowest, -32767 / 32768.0);
    // Samples next to each other stay close: a wrap would jump by nearly twice full scale.
    for (qsizetype i = 1; i < values.size(); ++i)
        QVERIFY2(std::abs(values[i] - values[i - 1]) < 1.0, qPrintable(QString::number(i)));
}

QTEST_GUILESS_MAIN(ToneLevelTest)
#include "tst_tone_level.moc"
