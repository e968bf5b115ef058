// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opens a sound output for playback through ALSA, a sound server's sink through its pulse plugin.

#include <QString>

#include <alsa/asoundlib.h>

namespace tarvik {

// Whether the stable name of a sound output is a sink of the sound server: "default" and names
// with a colon are ALSA's own, anything else is a sink's name.
bool isSoundServerSink(const QString &name);

// Opens the output for playback: an ALSA name as ALSA knows it, a sink of the sound server
// through ALSA's pulse plugin with that sink as its device. Returns ALSA's result code.
int openPlayback(snd_pcm_t **pcm, const QString &name, int mode);

} // namespace tarvik
