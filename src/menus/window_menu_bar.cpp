// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/window_menu_bar.h"

#include "help/about_text.h"
#include "help/handbook.h"
#include "platform/prompts.h"
#include "station/com_port_choice.h"
#include "widgets/screen_fit.h"

#include <QMenuBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarvik {

MenuFrame addMenuBarAbove(QWidget &window, const QString &menuBarName, const QSize &drawnSize) {
    MenuFrame frame;
    frame.menuBar = new QMenuBar(&window);
    frame.menuBar->setObjectName(menuBarName);
    frame.drawnArea = new QWidget;
    frame.drawnArea->setObjectName(QStringLiteral("drawnArea"));
    // The fixed size keeps the controls at their drawn coordinates; when the window is cut smaller
    // than this, the scroll area scrolls instead of squeezing them.
    frame.drawnArea->setFixedSize(drawnSize);
    QScrollArea *scrollArea = addWholeScrollArea(window, frame.drawnArea, false);
    scrollArea->setObjectName(QStringLiteral("drawnAreaScroll"));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout puts the menu bar at the top, above the scroll area, so the window grows by the
    // bar's height rather than cutting the drawn area.
    layout->setMenuBar(frame.menuBar);
    layout->addWidget(scrollArea);
    // The window is fitted only once the layout holds both rows, so the size it gets includes the
    // menu bar.
    fitToScreen(window, FitKind::FixedWindow);
    return frame;
}

QMenu *addSettingsMenu(QMenuBar &bar, QWidget &window, Prompts &prompts,
                       const StationProbe *probe) {
    QMenu *menu = bar.addMenu(QStringLiteral("&Einstellungen"));
    menu->setObjectName(QStringLiteral("menuEinstellungen"));
    QAction *ports = menu->addAction(QStringLiteral("&Schnittstellen …"));
    ports->setObjectName(QStringLiteral("schnittstellen"));
    QObject::connect(ports, &QAction::triggered, menu,
                     [&window, &prompts] { chooseComDevices(&window, prompts); });
    QAction *station = menu->addAction(QStringLiteral("Sender und &Ton …"));
    station->setObjectName(QStringLiteral("senderUndTon"));
    QObject::connect(station, &QAction::triggered, menu, [&window, &prompts, probe] {
        // `probe` is read when the action fires, not when the menu is built; without one, a
        // default-constructed StationProbe is passed.
        editStationSettings(&window, prompts, probe ? *probe : StationProbe{});
    });
    return menu;
}

QMenu *addHelpMenu(QMenuBar &bar, Prompts &prompts, std::function<QString()> about) {
    QMenu *menu = bar.addMenu(QStringLiteral("&Hilfe"));
    menu->setObjectName(QStringLiteral("menuHilfe"));
    // F1 itself is caught for the whole program (HelpKey) and opens the chapter of what has
    // the focus; the menu opens the handbook at its start, with the contents.
    QAction *handbook = menu->addAction(QStringLiteral("&Handbuch\tF1"));
    handbook->setObjectName(QStringLiteral("handbook"));
    // The empty anchor opens the handbook at its start, with the contents.
    QObject::connect(handbook, &QAction::triggered, menu, [] { openHandbook({}); });
    // The `&` makes the title's first letter the action's mnemonic.
    QAction *aboutAction = menu->addAction(QLatin1Char('&') + kAboutTitle);
    aboutAction->setObjectName(QStringLiteral("aboutTarvik16"));
    // `about` is moved into the lambda and called on each trigger, so the box shows the text as it
    // is at that moment.
    QObject::connect(aboutAction, &QAction::triggered, menu, [&prompts, about = std::move(about)] {
        prompts.message(Prompts::Icon::Information, kAboutTitle, about());
    });
    return menu;
}

} // namespace tarvik
