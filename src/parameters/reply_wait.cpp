// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/reply_wait.h"

#include "common/windows1252.h"
#include "parameters/reply_end.h"
#include "platform/failure.h"
#include "platform/serial_port.h"
#include "station/port_hints.h"

#include <QElapsedTimer>

#include <algorithm>

namespace tarvik {
namespace {

QString seconds(std::chrono::milliseconds time) {
    return QString::number(double(time.count()) / 1000.0);
}

} // namespace

QString replyWaitStatus(std::chrono::milliseconds remaining) {
    const qint64 seconds = std::max<qint64>((remaining.count() + 999) / 1000, 1);
    return QStringLiteral("Warte auf Antwort der Steuerung … %1 s").arg(seconds);
}

std::optional<QString> awaitReply(SerialPort &port, const QString &portName,
                                  const ReplyWaitTiming &timing,
                                  const std::function<void(const QString &)> &arrived,
                                  const std::function<bool()> &stop,
                                  const std::function<void(std::chrono::milliseconds)> &countdown) {
    const qint64 limit = timing.limit.count();
    const qint64 quiet = timing.quietAfterOk.count();
    QElapsedTimer clock;
    clock.start();
    // A wait that ran out took at least its time, whatever the clock says: so the limit ends
    // the wait even on a port that returns early.
    qint64 counted = 0;
    const auto elapsed = [&] { return std::max(clock.elapsed(), counted); };

    QString reply;
    ReplyEnd end = ReplyEnd::Open;
    qint64 lastArrival = 0;
    for (;;) {
        if (stop())
            return std::nullopt;
        // What waits in the port is taken before the quiet is judged: a program that was held
        // up must not take its own pause for the controller's.
        if (const QString piece = fromWindows1252(port.readAll()); !piece.isEmpty()) {
            const qsizetype from = std::max<qsizetype>(reply.size() - 1, 0);
            reply += piece;
            lastArrival = elapsed();
            arrived(reply);
            // An "OK" inside a line, once seen, keeps counting until a closing one comes.
            if (const ReplyEnd found = replyEnd(reply, from); found != ReplyEnd::Open)
                end = found;
            if (end != ReplyEnd::Closed && reply.size() > kMaxReplyLength)
                throw Failure(error::ReplyTooLong,
                              QStringLiteral("mehr als %1 Zeichen von Tarvik ohne \"OK\"")
                                  .arg(kMaxReplyLength));
        }
        const qint64 now = elapsed();
        if (end == ReplyEnd::Closed ||
            (end == ReplyEnd::ClosedIfQuiet && now - lastArrival >= quiet))
            return reply;
        if (now >= limit)
            throw withHint(Failure(error::ReplyTimeout,
                                   reply.isEmpty()
                                       ? QStringLiteral("Tarvik hat in %1 s nicht geantwortet")
                                             .arg(seconds(timing.limit))
                                       : QStringLiteral("Antwort von Tarvik nach %1 s ohne "
                                                        "\"OK\" (%2 Zeichen erhalten)")
                                             .arg(seconds(timing.limit))
                                             .arg(reply.size())),
                           noReplyHint(portName));
        if (countdown)
            countdown(std::chrono::milliseconds(limit - now));
        qint64 slice = std::min(limit - now, qint64(timing.stopCheck.count()));
        if (end == ReplyEnd::ClosedIfQuiet)
            slice = std::min(slice, quiet - (now - lastArrival));
        // What came is read at the top of the next pass.
        if (!port.waitForInput(int(std::max<qint64>(slice, 1))))
            counted = std::max(counted, now + slice);
    }
}

} // namespace tarvik
