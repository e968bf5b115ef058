// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The wait of tarvik16-ctl, before it ends, for releases of the transmitter tried again.

#include <chrono>

namespace tarvik {

class Prompts;

// How long tarvik16-ctl waits, before it ends, for releases of the transmitter tried again in
// the background: their tries, and the last one's own bound.
inline constexpr std::chrono::milliseconds kReleaseWait{20'000};

// Waits for those releases, and tells how they ended: the exit status is MayBeKeyed while the
// transmitter may still be keyed, status otherwise.
int statusAfterReleases(Prompts &prompts, int status);

} // namespace tarvik
