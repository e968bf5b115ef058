// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wave_image.h"

#include "platform/failure.h"

#include <QtEndian>

#include <optional>

namespace tarvik {

namespace {

[[noreturn]] void malformed(const QString &what) {
    throw Failure(error::InvalidCall, QStringLiteral("WAVE-Daten ungültig: %1").arg(what));
}

quint16 u16(const QByteArray &bytes, qsizetype at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray &bytes, qsizetype at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

WaveSound parseWaveImage(const QByteArray &image) {
    // Twelve bytes at least: "RIFF", a size that is not read, and "WAVE".
    if (image.size() < 12 || !image.startsWith("RIFF") || image.mid(8, 4) != "WAVE")
        malformed(QStringLiteral("kein RIFF-WAVE-Kopf"));

    WaveSound sound;
    bool haveFormat = false;
    std::optional<QByteArray> data;
    qsizetype at = 12;
    // Each chunk is a 4-byte id and a 4-byte little-endian size; the walk stops when fewer than 8
    // bytes are left, so a short tail is ignored.
    while (at + 8 <= image.size()) {
        const QByteArray id = image.mid(at, 4);
        const qsizetype size = u32(image, at + 4);
        const qsizetype body = at + 8;
        // Compared with the bytes left after the header, so a size near 4 GiB never has to be
        // added to the offset.
        if (size > image.size() - body)
            malformed(QStringLiteral("Block \"%1\" unvollständig").arg(QString::fromLatin1(id)));
        if (id == "fmt ") {
            if (size < 16)
                malformed(QStringLiteral("fmt-Block zu kurz"));
            // Format tag 1 is uncompressed PCM; any other tag is refused.
            if (u16(image, body) != 1)
                malformed(QStringLiteral("kein PCM"));
            sound.channels = u16(image, body + 2);
            sound.sampleRate = int(u32(image, body + 4));
            // Channels at offset 2, rate at 4, bits at 14; byte rate and block align are not read,
            // the frame size is derived below.
            sound.bitsPerSample = u16(image, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            // A later data chunk replaces an earlier one, as a later fmt chunk overwrites the
            // format.
            data = image.mid(body, size);
        }
        // Chunks of odd length are followed by a pad byte.
        at = body + size + size % 2;
    }

    // A missing fmt chunk is reported first when both are missing.
    if (!haveFormat || !data)
        malformed(haveFormat ? QStringLiteral("kein data-Block")
                             : QStringLiteral("kein fmt-Block"));
    if (sound.bitsPerSample != 8 && sound.bitsPerSample != 16)
        malformed(QStringLiteral("%1 Bit je Abtastwert").arg(sound.bitsPerSample));
    if (sound.channels < 1 || sound.sampleRate < 1)
        malformed(QStringLiteral("%1 Kanäle, %2 Hz").arg(sound.channels).arg(sound.sampleRate));

    // Never zero after the checks above: 2 channels of 16 bits give 4 bytes, so 10 data bytes keep
    // 8 and a partial frame is dropped.
    const qsizetype frameBytes = qsizetype(sound.channels) * sound.bitsPerSample / 8;
    sound.samples = data->left(data->size() - data->size() % frameBytes);
    return sound;
}

} // namespace tarvik
