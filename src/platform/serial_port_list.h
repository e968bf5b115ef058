// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The serial ports present on the machine.

#include <QList>
#include <QString>

namespace tarvik {

// One serial port present on the machine, as an operator chooses it.
struct SerialPortEntry {
    QString path;        // its stable /dev/serial/by-id name where it has one, else the device
    QString device;      // the device the path leads to, such as /dev/ttyUSB0
    QString description; // product and maker as the system knows them; may be empty
    bool operator==(const SerialPortEntry &) const = default;
};

// The serial ports present now, read afresh at each call, so that an adapter plugged in a
// moment ago is there: every name in byIdFolder that leads to a character device (the stable
// names udev gives USB adapters, by maker, product and serial number), then the system's other
// serial ports under their device names. Opens none of them.
QList<SerialPortEntry>
availableSerialPorts(const QString &byIdFolder = QStringLiteral("/dev/serial/by-id"));

} // namespace tarvik
