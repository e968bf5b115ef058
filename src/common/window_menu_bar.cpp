/*
 * Builds the frame of the program's windows: a menu bar above a fixed-size area for the drawn
 * design, and the settings and help menus on that bar. The layout's size constraint makes the
 * window exactly as big as the bar plus the area, so the design's positions stay where they are
 * drawn. The settings menu holds the COM port actions, and the help menu's about entry asks the
 * caller for its text each time it is chosen.
 */
#include "common/window_menu_bar.h"

#include "common/com_port_choice.h"
#include "platform/prompts.h"

#include <QMenuBar>
#include <QVBoxLayout>

namespace tarvik {

MenuFrame addMenuBarAbove(QWidget &window, const QString &menuBarName, const QSize &drawnSize) {
    MenuFrame frame;
    // The bar, the area and the layout are parented to the window, which owns them.
    frame.menuBar = new QMenuBar(&window);
    frame.menuBar->setObjectName(menuBarName);
    frame.drawnArea = new QWidget(&window);
    frame.drawnArea->setObjectName(QStringLiteral("drawnArea"));
    frame.drawnArea->setFixedSize(drawnSize);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // setMenuBar places the bar above every item of the layout.
    layout->setMenuBar(frame.menuBar);
    layout->addWidget(frame.drawnArea);
    // SetFixedSize holds the window at the layout's size hint, so the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return frame;
}

QMenu *addSettingsMenu(QMenuBar &bar, QWidget &window, Prompts &prompts) {
    QMenu *menu = bar.addMenu(QStringLiteral("&Einstellungen"));
    menu->setObjectName(QStringLiteral("menuEinstellungen"));
    QMenu *ports = menu->addMenu(QStringLiteral("&Schnittstellen"));
    ports->setObjectName(QStringLiteral("menuSchnittstellen"));
    addComPortActions(*ports, &window, prompts);
    return menu;
}

QMenu *addHelpMenu(QMenuBar &bar, Prompts &prompts, std::function<QString()> about) {
    QMenu *menu = bar.addMenu(QStringLiteral("&Hilfe"));
    menu->setObjectName(QStringLiteral("menuHilfe"));
    QAction *aboutAction = menu->addAction(QStringLiteral("Über tarvik16"));
    aboutAction->setObjectName(QStringLiteral("aboutTarvik16"));
    // prompts is captured by reference and must outlive the menu; about is called on each click,
    // so the text can change between clicks.
    QObject::connect(aboutAction, &QAction::triggered, menu, [&prompts, about = std::move(about)] {
        prompts.message(Prompts::Icon::Information, QStringLiteral("Über tarvik16"), about());
    });
    return menu;
}

} // namespace tarvik
