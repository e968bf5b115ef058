// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The serial port as QSerialPort.

#include "platform/failure.h"
#include "platform/serial_port.h"

#include <QSerialPort>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvik {

// The serial port as QSerialPort. Which device a port name stands for is the caller's mapping,
// asked afresh at each opening. Right after opening
// DTR and RTS are low where the device has those lines (Linux raises both on open, and some
// radio interfaces key on either); with RTS/CTS flow control the driver drives RTS instead.
// When the far end vanishes (an adapter pulled, the line hung up), the port closes itself and
// the next call that needs it throws that failure once; later calls throw PortNotOpen.
class QtSerialPort : public SerialPort {
  public:
    // The device path of a port name; throws Failure for a name that leads nowhere.
    using DevicePaths = std::function<QString(const QString &portName)>;

    // closeMargin: how long close() waits for a blocked line beyond the time the bytes need
    // at the line's speed, before it gives them up.
    explicit QtSerialPort(DevicePaths devicePaths,
                          std::chrono::milliseconds closeMargin = std::chrono::seconds(3));

    void open(const QString &portName, const PortSettings &settings) override;
    bool isOpen() const override;
    void setRts(bool high) override;
    void setDtr(bool high) override;
    void write(const QByteArray &bytes) override;
    QByteArray readAll() override;
    void clearInput() override;
    bool waitForInput(int timeoutMs) override;
    // Throws when queued bytes could not be delivered (the line did not take them in time, or
    // the far end vanished); the port is closed in any case. A closed port stays closed and
    // only reports a loss that no call has reported yet.
    void close() override;

  private:
    void requireOpen();
    void throwUnless(bool succeeded, const QString &what);
    [[noreturn]] void throwLoss();
    void noteError(QSerialPort::SerialPortError error);
    Failure failure(int number, const QString &text) const;
    qint64 deliverQueuedBytes();

    QSerialPort port_;
    DevicePaths devicePaths_;
    std::chrono::milliseconds closeMargin_;
    QString device_;
    QString resolvedDevice_;
    qint32 baudRate_ = 9600;
    bool rtsCtsFlowControl_ = false;
    std::optional<Failure> lost_;
};

} // namespace tarvik
