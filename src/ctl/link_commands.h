// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl version, read and send: the parameter window's link operations from the command
// line.

#include "ctl/ctl_arguments.h"

namespace tarvik {

struct CtlSeams;
struct ReplyValues;

// The controller link's operations of the parameter window, driven from the command line:
// the same requests, reply wait, cuts, lines and file format, the same module texts in the
// reports. A failure of the link is reported once and ends the command. Each returns its exit
// status.

// Prints the version text on the standard output.
int runVersion(const CtlArguments &arguments, CtlSeams &seams);

// Writes the set read as a parameter file, byte for byte what the window's save would write
// after the same read, to FILE (as named, no ending added) or the standard output. The set
// goes into the history even when FILE cannot be written. A reply that lacks keys gives no
// file: the missing keys are reported and the status is the controller's.
int runRead(const CtlArguments &arguments, CtlSeams &seams);

// The values the controller holds now, as the read cuts them, into `values`; a failure is
// reported as the read's. Returns the exit status.
int readController(const CtlArguments &arguments, CtlSeams &seams, ReplyValues &values);

// Loads FILE as the window would after it opened, and sends the 26 lines; with --store the
// EEPROM store follows. A file that cannot be read, or with a value that cannot be taken, is
// reported and nothing is sent. A send that went out goes into the history. With --dry-run
// the controller is read and what the send would change is printed; nothing is sent.
int runSend(const CtlArguments &arguments, CtlSeams &seams);

} // namespace tarvik
