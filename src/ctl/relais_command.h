// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl relais: the panel's menu "Relais" without a display.

#include "ctl/ctl_arguments.h"

namespace tarvik {

struct CtlSeams;

// tarvik16-ctl relais: the panel's "Relais" menu without a display, on the same list, with
// the same name rules and messages.
// - list: a line a repeater, "*" or a blank, its name and folder, separated by tabs; "*"
//   marks the one the panel starts with.
// - new NAME: a repeater in a folder of its own (the data folder becomes the first one when
//   there is no list yet); a folder left by a removed repeater of that name is taken over and
//   said so.
// - rename OLD NEW; remove NAME (never the last one; its folder stays, and where is said);
// - use NAME: the repeater the panel starts with from the menu.
// A name the list refuses gives the status of a wrong call, a list that cannot be written
// that of a file.
int runRelais(const CtlArguments &arguments, CtlSeams &seams);

} // namespace tarvik
