// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tarvik {
namespace {

bool isCharacterDevice(const QString &path) {
#ifdef Q_OS_UNIX
    struct stat status {};
    return stat(path.toLocal8Bit().constData(), &status) == 0 && S_ISCHR(status.st_mode);
#else
    return QFileInfo::exists(path);
#endif
}

QString describe(const QSerialPortInfo &info) {
    // Description and manufacturer are each added once, skipping empty ones and a manufacturer
    // equal to the description, then the serial number follows: description D, maker M and number
    // 7 give "D, M, Nr. 7".
    QStringList parts;
    for (const QString &part : {info.description(), info.manufacturer()})
        if (!part.isEmpty() && !parts.contains(part))
            parts.append(part);
    if (!info.serialNumber().isEmpty())
        parts.append(QStringLiteral("Nr. ") + info.serialNumber());
    return parts.join(QStringLiteral(", "));
}

// "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0" says "FTDI FT232R USB UART A50285BI".
QString describeByIdName(const QString &name) {
    static const QRegularExpression bus(QStringLiteral("^[a-z]+-"));
    static const QRegularExpression interface(QStringLiteral("-if[0-9a-f]+(-port[0-9]+)?$"));
    QString text = name;
    // Removes the leading bus word with its dash, then the trailing interface and port suffix,
    // then turns underscores into spaces.
    text.remove(bus).remove(interface).replace(QLatin1Char('_'), QLatin1Char(' '));
    return text.trimmed();
}

} // namespace

// Works in two passes: first the by-id names in name order, each described by the system when it
// knows the device and otherwise from the name; then the system's ports that no by-id name
// reached.
QList<SerialPortEntry> availableSerialPorts(const QString &byIdFolder) {
    QHash<QString, QString> descriptions; // device -> what the system says of it
    QList<SerialPortEntry> systemPorts;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        // Resolving links lets a by-id name and the system's entry be matched by device; a
        // location that does not exist is skipped.
        const QString device = QFileInfo(info.systemLocation()).canonicalFilePath();
        if (device.isEmpty())
            continue;
        descriptions.insert(device, describe(info));
        systemPorts.append({device, device, describe(info)});
    }

    QList<SerialPortEntry> entries;
    const QFileInfoList names =
        QDir(byIdFolder)
            .entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &name : names) {
        const QString device = name.canonicalFilePath();
        if (device.isEmpty() || !isCharacterDevice(device))
            continue;
        const QString known = descriptions.value(device);
        entries.append({name.absoluteFilePath(), device,
                        known.isEmpty() ? describeByIdName(name.fileName()) : known});
    }
    // A device already reached through a by-id name is left out here, though two by-id names
    // leading to one device both stay.
    for (const SerialPortEntry &port : std::as_const(systemPorts)) {
        const bool named =
            std::any_of(entries.cbegin(), entries.cend(),
                        [&](const SerialPortEntry &e) { return e.device == port.device; });
        if (!named)
            entries.append(port);
    }
    return entries;
}

} // namespace tarvik
