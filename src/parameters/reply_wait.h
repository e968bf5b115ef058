// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The wait for the controller's reply on the port, with its limits.

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvik {

class SerialPort;

struct ReplyWaitTiming {
    // The whole wait: a controller that has not answered by then will not.
    std::chrono::milliseconds limit = std::chrono::seconds(10);
    // How long nothing more may come after an "OK" inside a line before it counts as the end.
    std::chrono::milliseconds quietAfterOk = std::chrono::milliseconds(500);
    // How often the wait looks whether it is to stop.
    std::chrono::milliseconds stopCheck = std::chrono::milliseconds(100);
};

// More than this without the reply's end is no reply of the controller.
inline constexpr qsizetype kMaxReplyLength = 64 * 1024;

// What a window shows while it waits for the reply, `remaining` of the time limit being left:
// "Warte auf Antwort der Steuerung … 4 s", the seconds rounded up (a wait never shows 0 s).
QString replyWaitStatus(std::chrono::milliseconds remaining);

// Waits for the controller's reply on an open port (portName, "COM1" or "COM2"), reading
// everything that comes, until the reply's end (replyEnd) is there; the windows handle their
// events meanwhile. After each arrival `arrived` gets the reply so far; on every pass, before
// it waits, `countdown` (if given) gets the time left of the limit. Returns the reply, or
// nothing when `stop` said so.
// Throws Failure(error::ReplyTimeout) when the time limit passes first, with what to check on
// portName as a further line,
// Failure(error::ReplyTooLong) when more than kMaxReplyLength characters come without the end,
// and what the port throws (a vanished peer).
std::optional<QString>
awaitReply(SerialPort &port, const QString &portName, const ReplyWaitTiming &timing,
           const std::function<void(const QString &)> &arrived, const std::function<bool()> &stop,
           const std::function<void(std::chrono::milliseconds)> &countdown = {});

} // namespace tarvik
