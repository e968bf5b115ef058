// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Code aus Parameterdatei laden": the panel's codes taken from a parameter file.

namespace tarvik {

class Dialog;
class PanelWindow;
class Prompts;

// "Code aus Parameterdatei laden": asks for an existing parameter file in the open dialog (a
// cancel ends here, changing nothing and showing nothing) and puts its start character and
// access codes into the panel. A file that cannot be read is reported once and ends the
// import; every other failing step is reported ("Fehler im Modul Code-Einlesen " and the
// number) and the import goes on. At its end "Code komplett eingelesen".
void importCodesFromParameterFile(PanelWindow &panel, Prompts &prompts, const Dialog &dialog);

// Connects the panel's `Command62` to the import, with one dialog for the panel.
void connectCodeImportButton(PanelWindow &panel, Prompts &prompts);

} // namespace tarvik
