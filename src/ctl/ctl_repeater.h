// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The repeater a tarvik16-ctl command works for, as the operator means it.

#include "ctl/ctl_arguments.h"
#include "repeaters/repeaters.h"

namespace tarvik {

class Prompts;
struct CtlSeams;

// The list of repeaters as it is in the file; a damaged line is told as the program's own line.
RepeaterList ctlRepeaters(Prompts &prompts);

// Finds the repeater a command works for, as the operator means it, and points the history
// and the folder of DTMF_CODE.INI at it:
// - --relais NAME: that repeater (a name the list does not hold is refused);
// - else a DTMF_CODE.INI in the working folder, read as the panel started there reads it,
//   with the history in the data folder;
// - else, when repeaters were made, the one last used in the panel (the first when none
//   was), never the panel's fallback codes;
// - else the working folder and the data folder, as before repeaters.
// Where repeaters were made and --relais named none, says on the standard error output which
// it used, and for play when the repeater's folder has no DTMF_CODE.INI. Only commands that
// use a repeater's files look for one (read, send, play without --codes, codes). Returns the
// exit status: 0 to go on, Usage for a repeater the list does not hold.
int findCtlRepeater(const CtlArguments &arguments, CtlSeams &seams);

} // namespace tarvik
