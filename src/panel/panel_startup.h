// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The panel's values at its start: from DTMF_CODE.INI or the fallbacks, with their reports.

#include "panel/access_code_file.h"

namespace tarvik {

class ErrorTrap;
class PanelWindow;
class Prompts;

// The values the start-up gives the panel: those of the access-code file, or the fallbacks
// when its path is empty (there is none); Highspeed 0 and pause 5 where the file holds none. A
// file that cannot be read is reported and gives empty values; each field that cannot be read
// is reported and stays empty.
StartupValues panelStartupValues(const QString &accessCodeFile, ErrorTrap &trap);

// The settings the panel's controls hold once they have taken the start-up values, starting
// from `settings` (what they held before): the boxes keep what their maximum lengths allow,
// Highspeed and pause are rounded (a half to the even neighbour), and a Highspeed, pause or PTT
// value that its control does not take is reported (380) and leaves its value as it was.
AccessCodeSettings startupSettings(const StartupValues &values, AccessCodeSettings settings,
                                   ErrorTrap &trap);

// The panel's start-up, before it is first shown: makes the panel's files folder when it is
// missing, takes the start character, access codes and player settings from the access-code
// file there (or the fallbacks when there is none), then the output button captions from the
// button-label file if there is one.
// Every step that fails is reported ("Fehler im Modul Form-Load " and the number) and the
// start-up goes on with the next.
void loadPanel(PanelWindow &panel, Prompts &prompts);

} // namespace tarvik
