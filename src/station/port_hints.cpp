// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/port_hints.h"

#include "station/com_ports.h"

#include <QStringList>

namespace tarvik {
namespace {

// Failures of the opening carry their own advice; the line's own failure does not.
bool openingFailure(const Failure &failure) {
    // These three numbers mean the port could not be opened. Any other number means it opened but
    // the line could not be set.
    return failure.number() == error::PortNotFound || failure.number() == error::PortInUse ||
           failure.number() == error::PermissionDenied;
}

} // namespace

// The device is looked up at the call, so the hint names whatever the variable, stored choice or
// default gives now.
QString noReplyHint(const QString &portName) {
    return QStringLiteral("Bitte prüfen: das Kabel zum Controller, die für %1 gewählte "
                          "Schnittstelle (%2) und die Stromversorgung des Controllers.")
        .arg(portName, comDevicePath(portName));
}

QString keyingLineHint(const QString &portName, const QString &line, bool inverted,
                       const Failure &failure) {
    // Example: line "RTS", COM1 on /dev/ttyUSB0, inverted gives "PTT über RTS von COM1
    // (/dev/ttyUSB0), invertiert".
    QStringList lines{QStringLiteral("PTT über %1 von %2 (%3)%4")
                          .arg(line, portName, comDevicePath(portName),
                               inverted ? QStringLiteral(", invertiert") : QString())};
    // Skipped for opening failures, whose reports already carry their own advice.
    if (!openingFailure(failure))
        lines.append(QStringLiteral("Bitte prüfen, ob die Schnittstelle zum Sender führt und eine "
                                    "Leitung %1 hat (Pseudo-Terminals und manche Adapter haben "
                                    "keine).")
                         .arg(line));
    if (const QString source = portSourceHint(portName); !source.isEmpty())
        lines.append(source);
    return lines.join(QLatin1Char('\n'));
}

QString portSourceHint(const QString &portName) {
    const ComDevice device = comDevice(portName);
    // A stored or default device can be changed in the program, so only the variable needs
    // explaining.
    if (device.source != ComDevice::Source::Variable)
        return {};
    return QStringLiteral("%1 steht für %2, weil %3=%2 gesetzt ist; das geht der Wahl unter "
                          "„Einstellungen → Schnittstellen …“ vor, solange das Programm so "
                          "gestartet wird.")
        .arg(portName, device.path, comVariable(portName));
}

Failure withPortSource(const Failure &failure, const QString &portName) {
    const QString source = portSourceHint(portName);
    // Without a hint, the failure is returned unchanged.
    return source.isEmpty() ? failure : withHint(failure, source);
}

Failure withHint(const Failure &failure, const QString &hint) {
    // An empty reason yields the hint alone, with no leading line break. Number, system error and
    // transmitter are carried over.
    const QString reason =
        failure.reason().isEmpty() ? hint : failure.reason() + QLatin1Char('\n') + hint;
    return Failure(failure.number(), reason, failure.systemError(), failure.transmitter());
}

} // namespace tarvik
