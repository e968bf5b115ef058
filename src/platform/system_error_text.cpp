// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace tarvik {

// Maps an errno value to a short German phrase with a plain switch. Some numbers share one text
// where a report would not tell them apart: EACCES and EPERM, ENXIO and ENODEV, EMFILE and ENFILE,
// EHOSTUNREACH and ENETUNREACH. Any number not listed, zero and negative ones included, falls to
// the default.
QString systemErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("nicht vorhanden");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert");
    case EBUSY:
        return QStringLiteral("belegt");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Geräts");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("Gerät nicht vorhanden");
    case ENOTTY:
        return QStringLiteral("das Gerät hat diese Steuerleitung nicht");
    case EINVAL:
        return QStringLiteral("ungültige Einstellung für dieses Gerät");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfades ist kein Ordner");
    case EISDIR:
        return QStringLiteral("ist ein Ordner");
    case EROFS:
        return QStringLiteral("Dateisystem nur lesbar");
    case ENOSPC:
        return QStringLiteral("Datenträger voll");
    case EAGAIN:
        return QStringLiteral("vorübergehend nicht verfügbar");
    case ELOOP:
        return QStringLiteral("zu viele symbolische Verweise");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("zu viele offene Dateien");
    case EPIPE:
        return QStringLiteral("Verbindung unterbrochen");
    case ECONNREFUSED:
        return QStringLiteral("Verbindung abgewiesen");
    case ECONNRESET:
        return QStringLiteral("Verbindung von der Gegenseite getrennt");
    case ETIMEDOUT:
        return QStringLiteral("Zeit abgelaufen");
    case EHOSTUNREACH:
    case ENETUNREACH:
        return QStringLiteral("Rechner nicht erreichbar");
    // strerrorname_np is a glibc extension that gives the symbolic name, such as "EXDEV", or null
    // for a number it does not know. In that case only the number is shown, so 9999 gives
    // "Systemfehler 9999".
    default: {
        // The system's own text would be English in a German report: its short name instead.
        const char *name = strerrorname_np(errorNumber);
        // QLatin1String is enough here because errno names are plain ASCII identifiers.
        return name ? QStringLiteral("Systemfehler %1 (%2)")
                          .arg(errorNumber)
                          .arg(QLatin1String(name))
                    : QStringLiteral("Systemfehler %1").arg(errorNumber);
    }
    }
}

} // namespace tarvik
