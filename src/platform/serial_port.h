// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One serial port, opened for one operation. Implemented by QtSerialPort, and RecordingSerialPort
// in tests.

#include <QByteArray>
#include <QString>

namespace tarvik {

// Line settings of one opening. The controller link uses 9600 8N1 with RTS/CTS; PTT keying
// uses no flow control, so that RTS is the program's to raise and lower.
struct PortSettings {
    qint32 baudRate = 9600;
    bool rtsCtsFlowControl = false;

    static PortSettings controllerLink() { return {9600, true}; }
    static PortSettings pttKeying() { return {9600, false}; }
};

// One serial port, opened for one operation and closed at its end. Failures throw Failure
// with the serial control's error number and the device path with the system's reason.
// Not responsible for choosing COM1 or COM2: callers pass the port name they decided on.
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // portName is "COM1" or "COM2"; where it leads is the implementation's mapping. Leaves DTR
    // low, and RTS too without flow control, where the line has them (the system raises both
    // on opening); a line without modem lines is no reason to refuse the port.
    virtual void open(const QString &portName, const PortSettings &settings) = 0;
    virtual bool isOpen() const = 0;
    virtual void setRts(bool high) = 0;
    virtual void setDtr(bool high) = 0;
    // Queues the bytes for sending and returns at once.
    virtual void write(const QByteArray &bytes) = 0;
    // Everything received since the last read; never waits.
    virtual QByteArray readAll() = 0;
    // Drops everything received and not yet read.
    virtual void clearInput() = 0;
    // Waits until input arrives (true) or timeoutMs passes (false), letting the windows handle
    // their events meanwhile and using no CPU while nothing happens. A port error throws, once:
    // a port whose far end vanished closes itself, and later calls throw PortNotOpen.
    virtual bool waitForInput(int timeoutMs) = 0;
    // Lets every queued byte reach the line, then closes. Throws when bytes could not be
    // delivered (a blocked line, a vanished far end), so that their loss is reported; the port
    // is closed all the same. Closing a closed port does nothing.
    virtual void close() = 0;
};

} // namespace tarvik
