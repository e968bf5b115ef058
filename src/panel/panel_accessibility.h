// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The panel's names for screen readers and its Tab order.

class QWidget;

namespace tarvik {

// How a screen reader names the panel's controls and in which order Tab reaches them: group
// by group, each group's buttons top to bottom and then its access code, then the settings
// line and the button line from left to right. Finds the controls by their object names.
void makePanelAccessible(QWidget &panel);

} // namespace tarvik
