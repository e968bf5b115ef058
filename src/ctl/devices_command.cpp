// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/devices_command.h"

#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"

#include <QRegularExpression>

namespace tarvik {

namespace {

// Each tab, carriage return or line feed becomes one blank, so "USB\tAudio\n" turns into "USB
// Audio ". The pattern is built only once, as a static.
QString field(const QString &text) {
    static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n]"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

// The kind is written as it is given; only the name and the description are cleaned. Each line
// ends in '\n'.
QString line(const char *kind, const QString &name, const QString &description) {
    return QStringLiteral("%1\t%2\t%3\n").arg(QLatin1String(kind), field(name), field(description));
}

} // namespace

// Sound outputs come first, then serial ports, then hidraw devices. Empty lists give an empty
// array.
QByteArray deviceLines(const DeviceLists &lists) {
    QString text;
    for (const SoundOutputEntry &output : lists.soundOutputs)
        text += line("sound", output.name, output.description);
    for (const SerialPortEntry &port : lists.serialPorts)
        text += line("serial", port.path, port.description);
    for (const HidrawEntry &device : lists.hidraw)
        text += line("hidraw", device.path, device.description);
    return text.toUtf8();
}

// The three lists are taken at the moment of the call, and the status is always Success.
int runDevices(CtlSeams &seams) {
    seams.output(
        deviceLines({availableSoundOutputs(), availableSerialPorts(), availableHidrawDevices()}));
    return exit_status::Success;
}

} // namespace tarvik
