#include "panel/code_import_button.h"
#include "panel/panel_player.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "panel/player.h"
#include "parameters/parameter_window_opener.h"
#include "platform/alsa_sound_output.h"
#include "platform/qt_prompts.h"
#include "platform/qt_serial_port.h"
#include "platform/termination_signals.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVIK16"));

    tarvik::QtPrompts prompts;
    tarvik::AlsaSoundOutput sound;
    tarvik::QtSerialPort pttPort;
    tarvik::Player player(sound, pttPort, prompts);
    tarvik::ParameterWindowOpener parameterWindow(prompts);

    tarvik::PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);
    tarvik::connectPlayer(panel, player);
    panel.setParameterOpener([&] { parameterWindow.show(); });
    tarvik::connectCodeImportButton(panel, prompts);

    // Ending the program from outside releases the transmitter before anything closes, as
    // "Programm beenden" does.
    const tarvik::TerminationSignals termination([&] {
        player.stop();
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });

    panel.centreOnScreen();
    panel.show();
    return QApplication::exec();
}
