// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/version_cut.h"

#include "common/blanks.h"
#include "platform/failure.h"

namespace tarvik {

QString versionCut(const QString &reply) {
    const qsizetype relais = reply.indexOf(QLatin1String("Relais"));
    if (relais < 0)
        throw Failure(error::InvalidCall, QStringLiteral("Antwort ohne \"Relais\""));
    // Positions counted from 1: the cut is pOK - 4 characters long.
    const qsizetype length = reply.indexOf(QLatin1String("OK")) + 1 - 4;
    // Example: "OK" at index 20 gives 20 + 1 - 4 = 17 characters. A missing "OK" (index -1) gives
    // -4 and is refused, and so is one at index 0 to 2.
    if (length < 0)
        throw Failure(error::InvalidCall,
                      QStringLiteral("\"OK\" fehlt oder steht vor dem vierten Zeichen"));
    // The length does not depend on where "Relais" stands; mid stops at the reply's end when the
    // length reaches past it.
    return trimBlanks(reply.mid(relais, length));
}

} // namespace tarvik
