// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl diff, and send --dry-run: what differs between two parameter sets.

#include "ctl/ctl_arguments.h"
#include "parameters/parameter_texts.h"

namespace tarvik {

struct CtlSeams;

// Prints what differs from the controller now to FILE, or from FILE1 to FILE2, one line a
// value as the window's comparison shows it, nothing when the sets are equal. A file is taken
// as "Parameter aus Datei lesen" takes it, with only the values it names; one that names none
// is no parameter file and a failure (62). Returns 0 when the
// sets are equal and 1 when they differ, as diff does; a failure is reported and gives its
// status.
int runDiff(const CtlArguments &arguments, CtlSeams &seams);

// send --dry-run: reads the controller and prints what sending `texts` would change in it.
int showSendChanges(const CtlArguments &arguments, CtlSeams &seams, const ParameterTexts &texts);

} // namespace tarvik
