// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows' menu bar above their drawn area, and its menus "Einstellungen" and "Hilfe".

#include "station/station_dialog.h"

#include <QString>

#include <functional>

class QMenu;
class QMenuBar;
class QSize;
class QWidget;

namespace tarvik {

class Prompts;

// A window whose controls stand at drawn places gets a menu bar above them: the controls go
// into the drawn area, which keeps its size, and the window grows by the menu bar's height.
// The drawn area lies in a scroll area (drawnAreaScroll) and the window is fitted to the
// screen (screen_fit.h): its size is fixed, cut to the screen where the screen is smaller,
// and it opens centred. Further rows below the drawn area go into the window's layout.
struct MenuFrame {
    QMenuBar *menuBar = nullptr;
    QWidget *drawnArea = nullptr;
};
MenuFrame addMenuBarAbove(QWidget &window, const QString &menuBarName, const QSize &drawnSize);

// "Einstellungen" (object name menuEinstellungen) with "Schnittstellen …" (schnittstellen),
// where COM1 and COM2 are given their devices side by side, and "Sender und Ton …"
// (senderUndTon), the station's settings, whose "Probe senden" goes through the probe as it
// stands when the dialog opens (none: the button is disabled).
QMenu *addSettingsMenu(QMenuBar &bar, QWidget &window, Prompts &prompts,
                       const StationProbe *probe = nullptr);

// "Hilfe" (menuHilfe) with "Handbuch", the handbook at its start with the contents, and
// "Über tarvik16", which shows the text `about` gives at that moment.
QMenu *addHelpMenu(QMenuBar &bar, Prompts &prompts, std::function<QString()> about);

} // namespace tarvik
