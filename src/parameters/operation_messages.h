// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The module texts and success messages of the parameter operations.

#include <QString>

namespace tarvik {

// The module texts of the parameter operations' error reports and their success messages, as
// the operators know them; the window and tarvik16-ctl show the same.
namespace module_text {
inline const QString VersionQuery = QStringLiteral("Fehler im Modul Versionsabfrage ");
inline const QString EepromStore = QStringLiteral("Fehler im Modul EEProm-Speichern ");
inline const QString Read = QStringLiteral("Fehler im Modul Daten_aus_Tarvik");
inline const QString Send = QStringLiteral("Fehler im Modul Daten_in_Tarvik_speichern ");
inline const QString FileSave = QStringLiteral("Fehler im Modul Daten_in_Datei_speichern ");
inline const QString FileLoad = QStringLiteral("Fehler im Modul Datei_lesen ");
} // namespace module_text

namespace success_message {
inline const QString VersionQuery = QStringLiteral("Version erfolgreich ausgelesen!");
inline const QString EepromStore = QStringLiteral("Daten wurden im EEProm gespeichert!");
inline const QString Read = QStringLiteral("Daten aus Tarvik erfolgreich ausgelesen!");
inline const QString Send = QStringLiteral("Parameter nach Tarvik übertragen!");
} // namespace success_message

} // namespace tarvik
