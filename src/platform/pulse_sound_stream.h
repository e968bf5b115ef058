// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plays a sound stream through the sound server's own protocol, on the thread that calls it.

#include "platform/sound_stream.h"

#include <QString>

#include <memory>

namespace tarvik {

// Plays the stream on the sound server (PulseAudio, or PipeWire's server for PulseAudio
// programs): on the sink of that name, or on the server's default sink for "default". The
// stream runs as soon as the server has accepted it; the server then plays the samples as they
// come, with a short latency, and the stream follows what the server has really taken and
// played. Ends when the stream drains, fails or is stopped.
//
// A sink that is gone fails with soundOutputMissing(); so does a stream whose sink goes away or
// that the server would move to another sink, since its tones would then sound elsewhere. A
// stream that runs dry while samples are still to come has failed (a tone cut in two reaches a
// DTMF decoder as two). Failures carry error::DeviceIo.
//
// Returns false, having played nothing, when no sound server answers the connection at all,
// so that the caller can play through ALSA instead.
bool playThroughSoundServer(const std::shared_ptr<SoundStream> &stream, const QString &sink,
                            const QString &description, const SoundFormat &format);

} // namespace tarvik
