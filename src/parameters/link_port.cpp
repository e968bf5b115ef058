/*
 * Maps the interface text to a link port, giving COM1 only for an exact match.
 */
#include "parameters/link_port.h"

namespace tarvik {

QString linkPortName(const QString &schnittstelle) {
    return schnittstelle == QLatin1String("COM1") ? QStringLiteral("COM1") : QStringLiteral("COM2");
}

} // namespace tarvik
