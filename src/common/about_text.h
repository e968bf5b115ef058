#pragma once

#include <QString>

namespace tarvik {

// What "Über tarvik16" tells: the version, the licence and where the program keeps its files.
// `panelFilesFolder` is left out when empty (the parameter window does not know it).
QString aboutText(const QString &panelFilesFolder, const QString &historyFolder,
                  const QString &settingsFile);

} // namespace tarvik
