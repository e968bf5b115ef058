// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The exit statuses each command of tarvik16-ctl can end with, as its help lists them.

#include "ctl/ctl_arguments.h"

#include <QList>
#include <QString>

namespace tarvik {

// One meaning of an exit status: what it says, and the commands that can end with it (all of
// them when `commands` is empty). A status with several meanings has a row for each.
struct ExitStatusRow {
    int status;
    QString meaning;
    QList<CtlArguments::Command> commands;
};

// Every status tarvik16-ctl can end with, in the order of the numbers. A new status, or a new
// command that ends with an existing one, is a row here: the helps list what this holds.
const QList<ExitStatusRow> &exitStatusRows();

// The lines "Rückgabewerte:" and one a status of the help of `command`, or of the program for
// Command::None (then a meaning that only some commands have is preceded by their names).
QString exitStatusHelp(CtlArguments::Command command);

} // namespace tarvik
