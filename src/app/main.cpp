#include "panel/code_import_button.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "panel/player.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_window_opener.h"
#include "platform/alsa_sound_output.h"
#include "platform/qt_prompts.h"
#include "platform/qt_serial_port.h"

#include <QApplication>

#include <thread>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVIK16"));

    tarvik::pruneHistory(QDateTime::currentDateTime());

    tarvik::QtPrompts prompts;
    tarvik::AlsaSoundOutput sound;
    tarvik::QtSerialPort pttPort;
    // The gap after a tone is a plain sleep: nothing else may happen while a sequence plays.
    tarvik::Player player(sound, pttPort, prompts,
                          [](std::chrono::milliseconds gap) { std::this_thread::sleep_for(gap); });
    tarvik::ParameterWindowOpener parameterWindow(prompts);

    tarvik::PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);
    panel.setCommandHandler(
        [&](const QString &commandCode) { player.waveausgabe(commandCode, panel); });
    panel.setParameterOpener([&] { parameterWindow.show(); });
    tarvik::connectCodeImportButton(panel, prompts);
    panel.centreOnScreen();
    panel.show();
    return QApplication::exec();
}
