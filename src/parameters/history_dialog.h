// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialog "Verlauf …": the repeater's reads, sends and commands.

namespace tarvik {

class ParameterWindow;

// "Verlauf …": the repeater's reads, sends and commands, newest first (object name "verlauf"),
// each with its date, kind, and for a read or send how many values changed against the one
// before (for a command its line). A read or send can be compared with the boxes
// ("Vergleichen") or loaded into them as "Parameter aus Datei lesen" loads a file ("In die
// Felder laden"); one that cannot be read or is no parameter file is listed as such and offers
// neither.
void showHistory(ParameterWindow &window);

} // namespace tarvik
