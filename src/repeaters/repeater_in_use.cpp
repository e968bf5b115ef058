// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeaters/repeater_in_use.h"

#include "repeaters/data_folder.h"

namespace tarvik {
namespace {

// A function-local static, so the string is built on the first call.
QString &chosenFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString repeaterFolder() {
    // Empty means none was chosen, so setting an empty folder falls back to the data folder.
    return chosenFolder().isEmpty() ? dataFolder() : chosenFolder();
}

void setRepeaterFolder(const QString &folder) {
    chosenFolder() = folder;
}

} // namespace tarvik
