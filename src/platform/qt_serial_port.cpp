#include "platform/qt_serial_port.h"

#include "platform/port_names.h"
#include "platform/serial_device.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <thread>

namespace tarvik {
namespace {

// Errors that mean the device is gone or unusable: the serial control then signals them again
// and again for as long as the port stays open.
bool isLoss(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ReadError || error == QSerialPort::WriteError ||
           error == QSerialPort::ResourceError;
}

int openErrorNumber(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return error::PortNotFound;
    // The device's rights were checked before; what is refused now is the lock or the
    // exclusive use that another program holds.
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return error::PortInUse;
    case QSerialPort::UnsupportedOperationError:
        return error::InvalidPropertyValue;
    default:
        return error::DeviceIo;
    }
}

} // namespace

QtSerialPort::QtSerialPort(std::chrono::milliseconds closeMargin) : closeMargin_(closeMargin) {
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError error) { noteError(error); });
}

void QtSerialPort::open(const QString &portName, const PortSettings &settings) {
    if (port_.isOpen())
        throw failure(error::PortInUse, QStringLiteral("port already open"));
    lost_.reset();
    device_ = serialDevicePath(portName);
    resolvedDevice_ = resolvedDevicePath(device_);
    checkSerialDevice(device_);

    port_.setPortName(resolvedDevice_);
    port_.setBaudRate(settings.baudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(settings.rtsCtsFlowControl ? QSerialPort::HardwareControl
                                                    : QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite))
        throw failure(openErrorNumber(port_.error()), port_.errorString());
    baudRate_ = settings.baudRate;
    rtsCtsFlowControl_ = settings.rtsCtsFlowControl;

    // Devices without modem lines (pseudo-terminals, some adapters) refuse these; that is no
    // reason to refuse the port, and PTT reports it when it tries to raise RTS.
    port_.setDataTerminalReady(false);
    if (!rtsCtsFlowControl_)
        port_.setRequestToSend(false);
    port_.clearError();
}

bool QtSerialPort::isOpen() const {
    return port_.isOpen();
}

void QtSerialPort::setRts(bool high) {
    requireOpen();
    if (rtsCtsFlowControl_)
        throw failure(error::InvalidCall, QStringLiteral("RTS belongs to the RTS/CTS handshake"));
    throwUnless(port_.setRequestToSend(high));
}

void QtSerialPort::setDtr(bool high) {
    requireOpen();
    throwUnless(port_.setDataTerminalReady(high));
}

void QtSerialPort::write(const QByteArray &bytes) {
    requireOpen();
    throwUnless(port_.write(bytes) == bytes.size());
}

QByteArray QtSerialPort::readAll() {
    requireOpen();
    // Takes in what the driver holds already, without waiting, so that a read does not depend
    // on the event loop having run since the bytes came.
    port_.waitForReadyRead(0);
    port_.clearError();
    return port_.readAll();
}

void QtSerialPort::clearInput() {
    requireOpen();
    throwUnless(port_.clear(QSerialPort::Input));
}

bool QtSerialPort::waitForInput(int timeoutMs) {
    requireOpen();
    if (port_.bytesAvailable() > 0)
        return true;

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // A coarse timer may fire 5 % early, which would cut the quiet time after an "OK" short.
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&port_, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&port_, &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
    QObject::connect(&port_, &QSerialPort::errorOccurred, &loop,
                     [&loop](QSerialPort::SerialPortError error) {
                         if (isLoss(error))
                             loop.quit();
                     });
    limit.start(std::max(timeoutMs, 0));
    loop.exec();

    requireOpen();
    return port_.bytesAvailable() > 0;
}

void QtSerialPort::close() {
    if (!port_.isOpen()) {
        if (lost_)
            throwLoss();
        return;
    }
    const qint64 unsent = deliverQueuedBytes();
    port_.close();
    if (lost_)
        throwLoss();
    if (unsent > 0)
        throw failure(error::DeviceIo,
                      QStringLiteral("%1 bytes not sent, the line did not take them").arg(unsent));
}

// QSerialPort::close() drops whatever it still holds, and the driver may still hold bytes that
// have not left the line; both are waited for, but not for ever: a dead line with CTS low
// would otherwise hang the program.
qint64 QtSerialPort::deliverQueuedBytes() {
    using namespace std::chrono;
    const qint64 queued = port_.bytesToWrite() + unsentDriverBytes(port_);
    // Ten bits a byte on the line: start bit, eight data bits, stop bit.
    const milliseconds lineTime(queued * 10 * 1000 / std::max(baudRate_, 1));
    const QDeadlineTimer deadline(closeMargin_ + lineTime);

    while (port_.bytesToWrite() > 0 && !lost_ && !deadline.hasExpired())
        port_.waitForBytesWritten(int(deadline.remainingTime()));
    qint64 unsent = 0;
    // The driver gives no signal when its queue runs empty, so it is asked until it is.
    while ((unsent = port_.bytesToWrite() + unsentDriverBytes(port_)) > 0 && !lost_ &&
           !deadline.hasExpired())
        std::this_thread::sleep_for(milliseconds(2));
    if (unsent > 0)
        port_.clear(QSerialPort::Output);
    return unsent;
}

void QtSerialPort::requireOpen() {
    if (lost_)
        throwLoss();
    if (!port_.isOpen())
        throw failure(error::PortNotOpen, QStringLiteral("port not open"));
}

void QtSerialPort::throwUnless(bool succeeded) {
    if (succeeded)
        return;
    if (lost_)
        throwLoss();
    throw failure(error::DeviceIo, port_.errorString());
}

void QtSerialPort::throwLoss() {
    if (port_.isOpen())
        port_.close();
    const Failure loss = *lost_;
    lost_.reset();
    throw loss;
}

void QtSerialPort::noteError(QSerialPort::SerialPortError error) {
    if (!isLoss(error) || lost_ || !port_.isOpen())
        return;
    lost_ =
        failure(error::DeviceIo, QStringLiteral("connection lost (%1)").arg(port_.errorString()));
    // Closing from inside the serial control's own signal is unsafe; until the port is closed it
    // repeats the error without pause, so it is closed as soon as the event loop runs again.
    QMetaObject::invokeMethod(
        &port_,
        [this] {
            if (lost_ && port_.isOpen())
                port_.close();
        },
        Qt::QueuedConnection);
}

Failure QtSerialPort::failure(int number, const QString &text) const {
    const QString device = device_.isEmpty() || resolvedDevice_ == device_
                               ? device_
                               : QStringLiteral("%1 (%2)").arg(device_, resolvedDevice_);
    return Failure(number, device.isEmpty() ? text : QStringLiteral("%1: %2").arg(device, text));
}

} // namespace tarvik
