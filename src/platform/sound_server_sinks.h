// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sinks of the sound server, by name and description.

#include "platform/sound_outputs.h"

#include <QList>

namespace tarvik {

// The sinks of the sound server (PulseAudio, or PipeWire's server for PulseAudio programs) that
// this program would play to, by name and description, in the server's order. Never starts a
// server and waits at most a second for one; throws Failure(error::DeviceIo) with the reason when
// none answers.
QList<SoundOutputEntry> soundServerSinks();

} // namespace tarvik
