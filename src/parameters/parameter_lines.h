// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The line of each parameter, as the send and the parameter file write it.

#include <QString>
#include <QStringList>

#include <functional>

namespace tarvik {

struct Parameter;

// The text of a parameter's box by the parameter's key ("A", "K1", "X").
using BoxTextOf = std::function<QString(const QString &key)>;

// The line of one parameter, as the send and the parameter file write it: its prefix ("A:",
// "K:1,"), the box text without blanks at its ends, blanks behind it up to the parameter's
// width where it has one, then ";". Values are not reformatted.
QString parameterLine(const Parameter &parameter, const QString &boxText);

// The 26 lines in the order of the parameter table.
QStringList parameterLines(const BoxTextOf &textOf);

} // namespace tarvik
