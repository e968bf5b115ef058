// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl play: command codes played as the panel's buttons would play them.

#include "ctl/ctl_arguments.h"

namespace tarvik {

struct CtlSeams;

// Plays the command codes one after the other as the panel's buttons would, through the
// panel's player: the start character, access codes, Highspeed, pause, PTT and port that the
// panel's start-up would take (DTMF_CODE.INI in the working folder, or the --codes file, or
// the panel's fallbacks), and the station settings stored for the panel (sound output, keying,
// delays, level), each overridden by its option. Each sequence is printed on the standard
// output once it has been played.
//
// Nothing is played when the settings cannot all be taken (a file that cannot be read, a
// value its control would not take): a script must not key a transmitter with codes it did
// not mean. After a run with a failure the codes behind it are not played.
//
// Each sequence takes the transmitter for itself (Player); one that finds another program's
// sequence on it says once for whom it waits, and one that never gets it (the wait's bound, or
// at once with --no-wait) ends the run with exit_status::Busy.
int runPlay(const CtlArguments &arguments, CtlSeams &seams);

} // namespace tarvik
