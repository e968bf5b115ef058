// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parameter window's menu "Parameter": comparing, the history, and the questions before a send.

#include "parameters/parameter_texts.h"

#include <QString>

namespace tarvik {

class ParameterWindow;

// The parameter window's "Parameter" menu (object name menuParameter) with "Vergleichen …"
// and "Verlauf …", the setting "Vor dem Senden vergleichen" in its "Einstellungen" menu, and,
// with that setting on, the questions before the send and the EEPROM store:
// - "Vergleichen …" asks what to compare the boxes with: the controller now (a read that
//   fills no box), a parameter file, or an entry of the history;
// - before "Parameter nach Tarvik senden": what the send changes against the newest read or
//   send in the repeater's history, with "Senden" and "Abbrechen" (no question when the
//   history holds none);
// - before "Daten in Tarvik speichern": when the boxes hold values that the newest entry does
//   not, what they are, with "Trotzdem speichern" and "Abbrechen": the controller stores what
//   it holds, not what the window shows.
void addCompareMenu(ParameterWindow &window);

// The parameter window's values as the boxes hold them now.
ParameterTexts boxTexts(const ParameterWindow &window);

// Shows what differs from `texts` (named by `source`, such as "Tarvik") to the boxes.
void showDifferences(ParameterWindow &window, const QString &source, const ParameterTexts &texts);

} // namespace tarvik
