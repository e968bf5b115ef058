// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operator's data folder, $XDG_DATA_HOME/tarvik16.

#include <QString>

namespace tarvik {

// The operator's own folder for what the program keeps between runs when it is not tied to a
// working directory: $XDG_DATA_HOME/tarvik16, normally ~/.local/share/tarvik16. Only names it;
// whoever writes there makes it when missing.
QString dataFolder();

} // namespace tarvik
