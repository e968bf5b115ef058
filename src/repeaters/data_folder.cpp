// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeaters/data_folder.h"

#include <QStandardPaths>

namespace tarvik {

// Appends the program's own subfolder by hand, because GenericDataLocation is the data root shared
// by all programs.
QString dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvik16");
}

} // namespace tarvik
