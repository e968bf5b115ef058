// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the system says about a serial device: missing, not ours to use, its driver's queue.

#include <QSerialPort>
#include <QString>

namespace tarvik {

// What the system itself says about a serial device, before and while a port uses it. The
// serial control lumps "no right" and "held by someone else" together; looking first gives
// each its own error number.

// Throws Failure(PortNotFound) when the path leads nowhere or not to a character device, and
// Failure(PermissionDenied) naming the group that owns the device and how to join it when
// this user may not read and write it. Where the platform cannot tell, it throws nothing and
// the opening reports what it finds.
void checkSerialDevice(const QString &path);

// The device a path leads to, symbolic links resolved, so that every name of one device
// shares one lock; the path itself where it leads nowhere or the platform has no links.
QString resolvedDevicePath(const QString &path);

// How many bytes the driver still holds for sending; 0 where the platform cannot tell.
qint64 unsentDriverBytes(const QSerialPort &port);

} // namespace tarvik
