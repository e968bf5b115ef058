// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/port_hints.h"

#include "station/com_ports.h"

namespace tarvik {

QString noReplyHint(const QString &portName) {
    return QStringLiteral("Bitte prüfen: das Kabel zum Controller, die für %1 gewählte "
                          "Schnittstelle (%2) und die Stromversorgung des Controllers.")
        .arg(portName, comDevicePath(portName));
}

QString keyingLineHint(const QString &portName, const QString &line) {
    return QStringLiteral("Bitte prüfen, ob die für %1 gewählte Schnittstelle (%2) zum Sender "
                          "führt und eine Leitung %3 hat (Pseudo-Terminals und manche Adapter "
                          "haben keine).")
        .arg(portName, comDevicePath(portName), line);
}

Failure withHint(const Failure &failure, const QString &hint) {
    const QString reason =
        failure.reason().isEmpty() ? hint : failure.reason() + QLatin1Char('\n') + hint;
    return Failure(failure.number(), reason, failure.systemError(), failure.transmitter());
}

} // namespace tarvik
