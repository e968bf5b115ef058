// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plays a sound stream through ALSA, on the thread that calls it.

#include "platform/sound_stream.h"

#include <QString>

#include <memory>

namespace tarvik {

// Opens the ALSA device (or a sink through ALSA's pulse plugin), keeps the output's buffer full
// (samples, or silence while none are pending) and follows the output's position until the
// stream drains, fails or is stopped; then closes the device and marks the stream ended. The
// stream runs once the output plays steadily and `wakeFrames` of silence have sounded. An
// output that is gone fails with soundOutputMissing() before it runs. Failures carry
// error::DeviceIo and ALSA's error text.
void playThroughAlsa(const std::shared_ptr<SoundStream> &stream, const QString &device,
                     const QString &description, const SoundFormat &format, qint64 wakeFrames);

} // namespace tarvik
