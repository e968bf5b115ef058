// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The line that sends one parameter to the controller.

#include <QByteArray>
#include <QString>

namespace tarvik {

struct Parameter;

// The line that sends one parameter to the controller, as it goes on the wire: the
// parameter's line (its prefix, the box text without blanks at its ends, fill blanks up to its
// width where it has one, ";") and CR LF, in Windows-1252. A value longer than the width cannot
// be filled up to it: throws Failure(error::InvalidCall), and that line is not sent.
QByteArray sendLine(const Parameter &parameter, const QString &boxText);

} // namespace tarvik
