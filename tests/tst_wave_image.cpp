// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tone_clips.h"
#include "platform/failure.h"
#include "platform/wave_image.h"

#include <QTest>
#include <QtEndian>

using namespace tarvik;

namespace {

QByteArray le32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le16(quint16 value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A chunk with its pad byte when its length is odd.
QByteArray chunk(const QByteArray &id, const QByteArray &body) {
    // The size field counts the body only, not its pad: the 3-byte "odd" body makes a 12-byte
    // chunk.
    return id + le32(quint32(body.size())) + body + (body.size() % 2 ? QByteArray(1, '\0') : "");
}

QByteArray fmt(quint16 format, quint16 channels, quint32 rate, quint16 bits) {
    // The block alignment is channels × bits / 8: two 16-bit channels give 4, and the byte rate at
    // 8000 Hz is then 32000.
    const quint16 align = quint16(channels * bits / 8);
    return chunk("fmt ", le16(format) + le16(channels) + le32(rate) + le32(rate * align) +
                             le16(align) + le16(bits));
}

QByteArray riff(const QByteArray &chunks) {
    // The RIFF size counts "WAVE" and the chunks, not the first 8 bytes.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

} // namespace

class WaveImageTest : public QObject {
    Q_OBJECT

  private slots:
    void toneClipsParse();
    void otherChunksAndPadBytesAreSkipped();
    void malformedImagesFail_data();
    void malformedImagesFail();
};

void WaveImageTest::toneClipsParse() {
    // 201 is of odd length: its pad byte must not be played as a sample.
    for (int number : {101, 116, 201, 202, 216}) {
        const WaveSound sound = parseWaveImage(toneClip(number));
        QCOMPARE(sound.channels, 1);
        QCOMPARE(sound.sampleRate, 11025);
        QCOMPARE(sound.bitsPerSample, 8);
        // The data chunk ends the image, followed only by the pad byte of an odd length.
        const QByteArray image = toneClip(number);
        const int n = toneClipSamples(number);
        // The data sits at the end, before the pad byte of an odd count: clip 201 with 1153
        // samples starts at size − 1154.
        QCOMPARE(sound.samples, image.mid(image.size() - n - n % 2, n));
    }
}

void WaveImageTest::otherChunksAndPadBytesAreSkipped() {
    // An odd-length LIST chunk with its pad byte, a fact chunk and a 9-byte data chunk that is not
    // a whole number of stereo frames.
    const QByteArray image =
        riff(chunk("LIST", "odd") + fmt(1, 2, 8000, 16) + chunk("fact", le32(2)) +
             chunk("data", QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)));

    const WaveSound sound = parseWaveImage(image);
    QCOMPARE(sound.channels, 2);
    QCOMPARE(sound.sampleRate, 8000);
    QCOMPARE(sound.bitsPerSample, 16);
    // Two whole stereo frames; the odd byte at the end is no frame.
    QCOMPARE(sound.samples, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
}

void WaveImageTest::malformedImagesFail_data() {
    QTest::addColumn<QByteArray>("image");
    // A data chunk of two 8-bit samples at 128, shared by the rows below.
    const QByteArray data = chunk("data", "\x80\x80");

    QTest::newRow("empty") << QByteArray();
    // The same image as a valid one, but with RIFX in place of RIFF.
    QTest::newRow("not RIFF") << QByteArray("RIFX") + riff(fmt(1, 1, 11025, 8) + data).mid(4);
    // A RIFF header of size 16 whose form type is "AVI ".
    QTest::newRow("not WAVE") << QByteArray("RIFF\x10\0\0\0AVI ", 12) + fmt(1, 1, 11025, 8);
    QTest::newRow("no fmt") << riff(data);
    QTest::newRow("no data") << riff(fmt(1, 1, 11025, 8));
    // The last byte of the data is cut off.
    QTest::newRow("data cut short") << riff(fmt(1, 1, 11025, 8) + data).chopped(1);
    // The fmt body holds only 4 bytes: the format and the channel count.
    QTest::newRow("fmt too short") << riff(chunk("fmt ", le16(1) + le16(1)) + data);
    QTest::newRow("compressed") << riff(fmt(2, 1, 11025, 8) + data);
    QTest::newRow("24 bits") << riff(fmt(1, 1, 11025, 24) + data);
    QTest::newRow("no channel") << riff(fmt(1, 0, 11025, 8) + data);
    // A data header claiming 0xfffffff0 bytes, followed by no body at all.
    QTest::newRow("size beyond 2 GB") << riff(fmt(1, 1, 11025, 8) + "data" + le32(0xfffffff0u));
}

void WaveImageTest::malformedImagesFail() {
    QFETCH(QByteArray, image);
    try {
        parseWaveImage(image);
        QFAIL("no failure");
    } catch (const Failure &failure) {
        // Every malformed image reports the same error, InvalidCall.
        QCOMPARE(failure.number(), error::InvalidCall);
    }
}

QTEST_GUILESS_MAIN(WaveImageTest)
#include "tst_wave_image.moc"
