// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_serial_port.h"

#include "platform/serial_device.h"
#include "platform/system_error_text.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cerrno>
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

// Why an opening failed, and what the operator can do about it.
QString openFailureText(QSerialPort::SerialPortError error, const QString &systemText) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("Gerät nicht vorhanden (nicht eingesteckt oder falsch gewählt)");
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return QStringLiteral("wird schon von einem anderen Programm benutzt; bitte jenes "
                              "Programm beenden (oder dort die Schnittstelle schließen)");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("das Gerät nimmt diese Einstellungen nicht an");
    default:
        return QStringLiteral("lässt sich nicht öffnen (%1)").arg(systemText);
    }
}

} // namespace

QtSerialPort::QtSerialPort(DevicePaths devicePaths, std::chrono::milliseconds closeMargin)
    : devicePaths_(std::move(devicePaths)), closeMargin_(closeMargin) {
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                     [this](QSerialPort::SerialPortError error) { noteError(error); });
}

void QtSerialPort::open(const QString &portName, const PortSettings &settings) {
    if (port_.isOpen())
        throw failure(error::PortInUse, QStringLiteral("Schnittstelle ist schon geöffnet"));
    lost_.reset();
    device_ = devicePaths_(portName);
    resolvedDevice_ = resolvedDevicePath(device_);
    checkSerialDevice(device_);

    port_.setPortName(resolvedDevice_);
    port_.setBaudRate(settings.baudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(settings.rtsCtsFlowControl ? QSerialPort::HardwareControl
                                                    : QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        const QString systemText = systemErrorText(errno);
        throw failure(openErrorNumber(port_.error()), openFailureText(port_.error(), systemText));
    }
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
        throw failure(
            error::InvalidCall,
            QStringLiteral("RTS gehört zum RTS/CTS-Handshake und lässt sich nicht setzen"));
    throwUnless(port_.setRequestToSend(high), QStringLiteral("RTS lässt sich nicht setzen"));
}

void QtSerialPort::setDtr(bool high) {
    requireOpen();
    throwUnless(port_.setDataTerminalReady(high), QStringLiteral("DTR lässt sich nicht setzen"));
}

void QtSerialPort::write(const QByteArray &bytes) {
    requireOpen();
    throwUnless(port_.write(bytes) == bytes.size(), QStringLiteral("Senden fehlgeschlagen"));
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
    throwUnless(port_.clear(QSerialPort::Input),
                QStringLiteral("Empfangspuffer lässt sich nicht leeren"));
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
        throw failure(error::DeviceIo, QStringLiteral("%1 Bytes nicht gesendet: die Leitung hat "
                                                      "sie nicht angenommen (CTS fehlt?)")
                                           .arg(unsent));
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
        throw failure(error::PortNotOpen, QStringLiteral("Schnittstelle ist nicht geöffnet"));
}

void QtSerialPort::throwUnless(bool succeeded, const QString &what) {
    if (succeeded)
        return;
    // Taken before anything else can change it: the serial control's own text follows the
    // user's locale and is often English.
    const int cause = errno;
    if (lost_)
        throwLoss();
    throw failure(error::DeviceIo, QStringLiteral("%1: %2").arg(what, systemErrorText(cause)));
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
    // The system's error at this point is often a stale one ("Inappropriate ioctl for device");
    // what the operator needs to know is that the line is gone.
    lost_ = failure(error::DeviceIo,
                    QStringLiteral("Verbindung verloren: das Gerät ist verschwunden (Adapter "
                                   "abgezogen oder Leitung getrennt); bitte Kabel und Adapter "
                                   "prüfen"));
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
