// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The title and the text of "Über tarvik16".

#include <QString>

namespace tarvik {

// The title of the box that "Über tarvik16" shows.
inline const QString kAboutTitle = QStringLiteral("Über tarvik16");

// What "Über tarvik16" tells: the version, the licence and where the program keeps its files.
// `panelFilesFolder` is left out when empty (the parameter window does not know it).
QString aboutText(const QString &panelFilesFolder, const QString &historyFolder,
                  const QString &settingsFile, const QString &repeatersFile);

} // namespace tarvik
