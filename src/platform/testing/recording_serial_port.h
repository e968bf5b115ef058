// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A serial port that records what is done to it and answers from a script.

#include "platform/failure.h"
#include "platform/serial_port.h"

#include <QQueue>
#include <QStringList>

#include <optional>

namespace tarvik::testing {

// A serial port that records what is done to it and answers from a script.
//
// Events (appended to the shared log when one is given; a call that throws gets " failed"):
//   "open COM2 9600 none"     open(portName, settings): "none" or "rts/cts" flow control
//   "rts up", "rts down"      setRts(true / false)
//   "dtr up", "dtr down"      setDtr(true / false)
//   "write V:\r\n"            write(bytes), with CR, LF, backslash and other control or
//                             non-ASCII bytes escaped (\r, \n, \\, \xNN)
//   "clear input"             clearInput()
//   "input OK\r\n"            waitForInput() delivered the next scripted chunk
//   "input none"              waitForInput() found the script empty (time ran out)
//   "close"                   close() of an open port
// readAll() and isOpen() record nothing (a readAll() on a closed port records "read failed");
// close() of a closed port does nothing.
//
// Like a real port: setRts, setDtr, write, readAll, clearInput and waitForInput throw
// Failure(error::PortNotOpen) while the port is not open, and opening an open port throws
// Failure(error::PortInUse).
//
// Scripting:
//   openFailure   while set, every open() throws it (port missing, or held by another program)
//   rtsFailure    while set, every setRts() on the open port throws it (a line without RTS,
//                 or a port that vanished)
//   dtrFailure    the same for setDtr()
//   input         chunks of received bytes; each waitForInput() moves the next one into the
//                 receive buffer and returns true; readAll() returns and empties the buffer
//   inputFailure  when set, a waitForInput() that finds `input` empty throws it (peer gone)
//                 instead of returning false
class RecordingSerialPort : public SerialPort {
  public:
    // events may be shared with other recording seams so that a test sees the order of all.
    explicit RecordingSerialPort(QStringList *events = nullptr) : events_(events) {}

    void open(const QString &portName, const PortSettings &settings) override;
    bool isOpen() const override { return open_; }
    // The RTS and DTR levels last set. Closing leaves them as they are, as a port that keeps its
    // lines on close does: a test sees whether the program set them itself.
    bool rtsHigh() const { return rtsHigh_; }
    bool dtrHigh() const { return dtrHigh_; }
    void setRts(bool high) override;
    void setDtr(bool high) override;
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    void clearInput() override;
    bool waitForInput(int timeoutMs) override;
    void close() override;

    std::optional<Failure> openFailure;
    std::optional<Failure> rtsFailure;
    std::optional<Failure> dtrFailure;
    QQueue<QByteArray> input;
    std::optional<Failure> inputFailure;

    // What was done beyond the events: all bytes written over every opening, and how often the
    // port was opened and closed.
    QByteArray written;
    int opens = 0;
    int closes = 0;

    // The bytes as they appear in a "write" or "input" event.
    static QString escaped(const QByteArray &bytes);

  private:
    void record(const QString &event, bool failed = false);
    // Throws PortNotOpen (recording the event as failed) unless the port is open.
    void requireOpen(const QString &event);

    QStringList *events_;
    bool open_ = false;
    bool rtsHigh_ = false;
    bool dtrHigh_ = false;
    QByteArray received_;
};

} // namespace tarvik::testing
