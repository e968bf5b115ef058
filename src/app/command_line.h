// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of tarvik16: what it asks for, its --help and its --version.

#include <QString>
#include <QStringList>

namespace tarvik {

// What the command line asks for. Read before any window or display is touched, so that
// --help and --version answer on a machine without a display too.
struct CommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    // Keep the panel's files in the user's data folder instead of the working directory.
    bool dataFolder = false;
    // --relais NAME: the repeater to work for.
    QString repeater;
    // Why the command line is refused (Action::Refuse).
    QString problem;
};

// arguments: the command line without the program's name.
CommandLine parseCommandLine(const QStringList &arguments);

QString helpText();
QString versionText();

} // namespace tarvik
