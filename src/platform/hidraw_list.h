// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hidraw devices present on the machine.

#include <QList>
#include <QString>

namespace tarvik {

// One hidraw device present on the machine, such as the HID interface of a CM108-type USB sound
// chip whose GPIO keys a transmitter.
struct HidrawEntry {
    QString path;        // /dev/hidrawN
    QString description; // the HID name the kernel knows, with USB vendor:product; may be empty
    bool operator==(const HidrawEntry &) const = default;
};

// The hidraw devices present now, read afresh at each call from classFolder (the kernel's
// /sys/class/hidraw), in the order of their numbers. Opens none of them: reading the list
// needs no permission to write to a device.
QList<HidrawEntry>
availableHidrawDevices(const QString &classFolder = QStringLiteral("/sys/class/hidraw"),
                       const QString &deviceFolder = QStringLiteral("/dev"));

} // namespace tarvik
