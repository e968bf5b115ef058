// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/recording_serial_port.h"

#include <utility>

namespace tarvik::testing {

// CR, LF and backslash get two-character escapes, other bytes below 0x20 or from 0x7f up become \x
// with two lowercase hex digits: 'V', ':', 0x1b, '\r' read "V:\x1b\r". Doubling the backslash
// keeps a sent "\x" apart from an escape.
QString RecordingSerialPort::escaped(const QByteArray &bytes) {
    QString text;
    for (char c : bytes) {
        // Compared as unsigned so that bytes from 0x80 up count as 128 to 255 and are escaped, not
        // taken as negative chars below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            text += QStringLiteral("\\r");
        else if (c == '\n')
            text += QStringLiteral("\\n");
        else if (c == '\\')
            text += QStringLiteral("\\\\");
        else if (byte < 0x20 || byte >= 0x7f)
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}

void RecordingSerialPort::record(const QString &event, bool failed) {
    if (events_)
        events_->append(failed ? event + QStringLiteral(" failed") : event);
}

void RecordingSerialPort::requireOpen(const QString &event) {
    if (open_)
        return;
    // The caller's own event is logged as failed, so a test sees which call met the closed port.
    record(event, true);
    throw Failure(error::PortNotOpen, QStringLiteral("Port nicht geöffnet"));
}

void RecordingSerialPort::open(const QString &name, const PortSettings &newSettings) {
    // Built before the checks so that a failed open logs the same text with " failed", as "open
    // COM2 9600 none failed".
    const QString event = QStringLiteral("open %1 %2 %3")
                              .arg(name)
                              .arg(newSettings.baudRate)
                              .arg(newSettings.rtsCtsFlowControl ? QStringLiteral("rts/cts")
                                                                 : QStringLiteral("none"));
    // An open port gives PortInUse even while openFailure is set.
    if (open_) {
        record(event, true);
        throw Failure(error::PortInUse, QStringLiteral("Port bereits geöffnet"));
    }
    if (openFailure) {
        record(event, true);
        throw *openFailure;
    }
    record(event);
    open_ = true;
    ++opens;
    // Only the receive buffer is cleared: `input` keeps its scripted chunks and `written` keeps
    // growing over every opening.
    received_.clear();
}

void RecordingSerialPort::setRts(bool high) {
    const QString event = high ? QStringLiteral("rts up") : QStringLiteral("rts down");
    requireOpen(event);
    // Checked only once the port is known open, so a closed port still throws PortNotOpen; on
    // failure the line level stays as it was.
    if (rtsFailure) {
        record(event, true);
        throw *rtsFailure;
    }
    record(event);
    rtsHigh_ = high;
}

void RecordingSerialPort::setDtr(bool high) {
    const QString event = high ? QStringLiteral("dtr up") : QStringLiteral("dtr down");
    requireOpen(event);
    if (dtrFailure) {
        record(event, true);
        throw *dtrFailure;
    }
    record(event);
    dtrHigh_ = high;
}

void RecordingSerialPort::write(const QByteArray &bytes) {
    const QString event = QStringLiteral("write ") + escaped(bytes);
    requireOpen(event);
    record(event);
    written += bytes;
}

QByteArray RecordingSerialPort::readAll() {
    requireOpen(QStringLiteral("read"));
    // Hands back the buffer and leaves it empty; a successful read logs nothing.
    return std::exchange(received_, {});
}

void RecordingSerialPort::clearInput() {
    requireOpen(QStringLiteral("clear input"));
    record(QStringLiteral("clear input"));
    received_.clear();
}

bool RecordingSerialPort::waitForInput(int) {
    requireOpen(QStringLiteral("input"));
    // inputFailure is thrown only after every queued chunk has been delivered; the timeout is not
    // used, an empty queue counts as time run out.
    if (input.isEmpty()) {
        if (inputFailure) {
            record(QStringLiteral("input"), true);
            throw *inputFailure;
        }
        record(QStringLiteral("input none"));
        return false;
    }
    const QByteArray chunk = input.dequeue();
    record(QStringLiteral("input ") + escaped(chunk));
    received_ += chunk;
    return true;
}

// A closed port logs nothing and is not counted, so `closes` counts real closings; the RTS and DTR
// levels are kept.
void RecordingSerialPort::close() {
    if (!open_)
        return;
    record(QStringLiteral("close"));
    open_ = false;
    ++closes;
}

} // namespace tarvik::testing
