// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What to check, as further lines of the reports of a port's failures.

#include "platform/failure.h"

#include <QString>

namespace tarvik {

// Further lines for the reports of a port's failures: what the operator can check, with the
// device that COM1 or COM2 stands for right now.

// The controller on portName did not answer in time.
QString noReplyHint(const QString &portName);
// Keying by a line ("RTS") of portName failed: what keys, and for a line that could not be set,
// what to check. `inverted` as the station settings say.
QString keyingLineHint(const QString &portName, const QString &line, bool inverted,
                       const Failure &failure);
// Where portName's device comes from, when the variable TARVIK_COMn decides it and no choice in
// the program can help; empty otherwise.
QString portSourceHint(const QString &portName);
// A failure to open portName, with portSourceHint() where there is one.
Failure withPortSource(const Failure &failure, const QString &portName);

// The failure with the hint as a further line after its reason.
Failure withHint(const Failure &failure, const QString &hint);

} // namespace tarvik
