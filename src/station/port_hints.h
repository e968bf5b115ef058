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
// The keying line ("RTS") of portName could not be set.
QString keyingLineHint(const QString &portName, const QString &line);

// The failure with the hint as a further line after its reason.
Failure withHint(const Failure &failure, const QString &hint);

} // namespace tarvik
