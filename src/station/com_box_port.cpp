// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/com_box_port.h"

namespace tarvik {

// Returns a literal rather than boxText, so only these two names ever come back.
QString comBoxPortName(const QString &boxText) {
    return boxText == QLatin1String("COM1") ? QStringLiteral("COM1") : QStringLiteral("COM2");
}

} // namespace tarvik
