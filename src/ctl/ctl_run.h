// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl from its arguments to its exit status.

#include <QStringList>

namespace tarvik {

struct CtlSeams;

// tarvik16-ctl from its arguments (behind the program's name) to its exit status: the help
// on the standard output, a wrong command line reported with a pointer to the help (status 2),
// else the command, once the history has lost what is more than a year old.
int runCtl(const QStringList &arguments, CtlSeams &seams);

} // namespace tarvik
