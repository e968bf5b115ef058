// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/repeater_in_use.h"

#include "common/data_folder.h"

namespace tarvik {
namespace {

// One folder for the whole run, held in a function-local static and empty until setRepeaterFolder
// sets it.
QString &chosenFolder() {
    static QString folder;
    return folder;
}

} // namespace

QString repeaterFolder() {
    // An empty choice, also one set back to empty, falls back to dataFolder().
    return chosenFolder().isEmpty() ? dataFolder() : chosenFolder();
}

void setRepeaterFolder(const QString &folder) {
    chosenFolder() = folder;
}

} // namespace tarvik
