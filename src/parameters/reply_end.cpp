// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/reply_end.h"

namespace tarvik {

ReplyEnd replyEnd(const QString &reply, qsizetype from) {
    const QLatin1String ok("OK");
    ReplyEnd end = ReplyEnd::Open;
    // An "OK" at the reply's start or right behind CR or LF ends the search at once; one inside a
    // line, as in "X=OK1ABC", only marks ClosedIfQuiet, and the search goes on.
    for (qsizetype at = reply.indexOf(ok, from); at >= 0; at = reply.indexOf(ok, at + 1)) {
        if (at == 0 || reply[at - 1] == QLatin1Char('\r') || reply[at - 1] == QLatin1Char('\n'))
            return ReplyEnd::Closed;
        end = ReplyEnd::ClosedIfQuiet;
    }
    return end;
}

} // namespace tarvik
