// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folder of the repeater the process works for, where its history is kept.

#include <QString>

namespace tarvik {

// The folder of the repeater the program works for, where its history is kept: the data
// folder until a repeater is chosen (a start from a terminal without --relais keeps the
// history where it always was). One repeater at a time for the whole process.
QString repeaterFolder();
void setRepeaterFolder(const QString &folder);

} // namespace tarvik
