// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the controller's reply ends: its "OK", which a value may hold too.

#include <QString>

namespace tarvik {

// Where the controller's reply stands: it ends with "OK", but a value may hold those two
// letters too (a callsign such as OK1ABC, a text).
enum class ReplyEnd {
    Open,          // no "OK"
    Closed,        // an "OK" at the start of the reply or right behind a CR or LF
    ClosedIfQuiet, // "OK" only inside a line: the end if nothing more comes for a while
};

// Looks at the "OK"s that begin at index `from` or later, so that a growing reply need only be
// looked at from one character before its new part on.
ReplyEnd replyEnd(const QString &reply, qsizetype from = 0);

} // namespace tarvik
