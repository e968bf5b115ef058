// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl user: the users of serve, added, changed, removed and listed.

#include "ctl/ctl_arguments.h"

namespace tarvik {

struct CtlSeams;

// user add NAME --role R, user passwd NAME, user remove NAME, user list. The password comes
// from the standard input: twice without echo on a terminal, one line from a pipe. Status 1
// for a name taken or not known, a password too short or typed differently; 5 when the users'
// file cannot be read or written.
int runUser(const CtlArguments &arguments, CtlSeams &seams);

} // namespace tarvik
