#include "panel/code_import_button.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "platform/qt_prompts.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVIK16"));

    tarvik::QtPrompts prompts;
    tarvik::PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);
    tarvik::connectCodeImportButton(panel, prompts);
    panel.centreOnScreen();
    panel.show();
    return QApplication::exec();
}
