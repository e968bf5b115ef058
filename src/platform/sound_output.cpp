// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_output.h"

namespace tarvik {

QByteArray SoundFormat::silence(qint64 frames) const {
    // Unsigned 8-bit samples are silent at their middle value.
    return QByteArray(qsizetype(frames) * frameBytes(), bitsPerSample == 8 ? '\x80' : '\0');
}

} // namespace tarvik
