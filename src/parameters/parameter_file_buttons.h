// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parameter window's buttons that save and load parameter files.

class QString;

namespace tarvik {

class Dialog;
class ParameterWindow;

// "Parameter in Datei speichern": asks for a file name in the save dialog and shows it in
// `dateiname` at once (empty after a cancel, which ends the save without a message), appends
// ".txt" unless the name ends in it in any case, and replaces that file with the 26 lines of
// the boxes. The old file stays as it was until the new one is complete; a file that cannot
// be written is reported once ("Fehler im Modul Daten_in_Datei_speichern " and the number)
// and ends the save. Otherwise "Daten wurden in <name> abgespeichert!".
void saveParameterFile(ParameterWindow &window, const Dialog &dialog);

// "Parameter aus Datei lesen": asks for an existing file in the open dialog and shows it in
// `dateiname` at once (a cancel ends here without a message), then puts the file's values
// into the boxes and flag boxes. A file that cannot be read is reported once and ends the
// load; every other failing step is reported ("Fehler im Modul Datei_lesen " and the number)
// and the load goes on. At its end "Daten komplett eingelesen", whatever the file held.
void loadParameterFile(ParameterWindow &window, const Dialog &dialog);

// The load of a file already chosen and shown in `dateiname`, as "Parameter aus Datei lesen"
// goes on after its dialog.
void loadParameterFileNamed(ParameterWindow &window, const QString &name);

// Connects both buttons of the window to these operations, with one dialog for the window.
void connectParameterFileButtons(ParameterWindow &window);

} // namespace tarvik
