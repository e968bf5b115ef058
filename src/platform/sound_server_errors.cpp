// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_server_errors.h"

#include <pulse/def.h>

namespace tarvik {

QString soundServerErrorText(int code) {
    // Six codes get their own wording; any other becomes "Fehler <code> des Tonservers".
    switch (code) {
    case PA_ERR_CONNECTIONREFUSED:
        // A refused connection most often means no server runs, hence the hint in parentheses.
        return QStringLiteral("Verbindung abgewiesen (läuft kein Tonserver?)");
    case PA_ERR_CONNECTIONTERMINATED:
        return QStringLiteral("Verbindung zum Tonserver abgebrochen");
    case PA_ERR_ACCESS:
        return QStringLiteral("Zugriff verweigert");
    case PA_ERR_TIMEOUT:
        return QStringLiteral("der Tonserver antwortet nicht");
    case PA_ERR_NOENTITY:
        return QStringLiteral("nicht vorhanden");
    case PA_ERR_BUSY:
        return QStringLiteral("von einem anderen Programm belegt");
    default:
        return QStringLiteral("Fehler %1 des Tonservers").arg(code);
    }
}

} // namespace tarvik
