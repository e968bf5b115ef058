#include "app/command_line.h"
#include "common/com_ports.h"
#include "common/data_folder.h"
#include "common/help_key.h"
#include "common/repeater_choice.h"
#include "common/repeater_in_use.h"
#include "common/station_keyer.h"
#include "common/station_settings.h"
#include "panel/code_import_button.h"
#include "panel/command_history.h"
#include "panel/panel_player.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "panel/repeater_menu.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_window_opener.h"
#include "platform/qt_prompts.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_translations.h"
#include "platform/system_sound_output.h"
#include "platform/termination_signals.h"
#include "player/player.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Answered before the toolkit starts, which would need a display.
    const tarvik::CommandLine options = tarvik::parseCommandLine(arguments);
    switch (options.action) {
    case tarvik::CommandLine::Action::Help:
        std::fputs(tarvik::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case tarvik::CommandLine::Action::Version:
        std::fputs(tarvik::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case tarvik::CommandLine::Action::Refuse:
        std::fprintf(stderr, "tarvik16: %s\n'tarvik16 --help' nennt die Optionen.\n",
                     options.problem.toLocal8Bit().constData());
        return 2;
    case tarvik::CommandLine::Action::Run:
        break;
    }

    // A repeater the operator has not made is refused before any window opens.
    tarvik::RepeaterChoice repeaters;
    const tarvik::RepeaterList stored = tarvik::loadRepeaters(tarvik::repeatersFile());
    try {
        repeaters = tarvik::repeaterForStart(stored, options.repeater, options.dataFolder,
                                             tarvik::dataFolder());
    } catch (const tarvik::RepeaterRefusal &refusal) {
        std::fprintf(stderr, "tarvik16: %s\n", refusal.message().toLocal8Bit().constData());
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVIK16"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tarvik16"));
    for (const QString &missing : tarvik::installGermanQtTranslations())
        std::fprintf(stderr, "tarvik16: Qt-Übersetzung fehlt: %s\n",
                     missing.toLocal8Bit().constData());

    tarvik::QtPrompts prompts;
    if (repeaters.list != stored)
        tarvik::keepRepeaters(prompts, repeaters.list);
    if (repeaters.repeater)
        tarvik::setRepeaterFolder(repeaters.repeater->folder);
    tarvik::pruneHistory(QDateTime::currentDateTime());
    tarvik::HelpKey helpKey;
    app.installEventFilter(&helpKey);

    tarvik::SystemSoundOutput sound;
    tarvik::QtSerialPort pttPort(tarvik::comDevicePath);
    tarvik::Player player(
        sound, [&pttPort](const tarvik::StationSettings &station, const QString &portName) {
            return tarvik::makeStationKeyer(station, portName, pttPort);
        });
    tarvik::ParameterWindowOpener parameterWindow(prompts);

    tarvik::PanelWindow panel(prompts);
    if (repeaters.repeater) {
        panel.setFilesFolder(repeaters.repeater->folder);
        panel.setRepeaterName(repeaters.repeater->name);
    }
    tarvik::loadPanel(panel, prompts);
    // An inverted keying line is at its idle level from the start, not only after a sequence.
    if (panel.pttTicked())
        player.holdKeyer(panel.portText(), tarvik::loadStationSettings());
    tarvik::CommandHistory commandHistory(prompts);
    tarvik::connectPlayer(panel, player, prompts, [&](const tarvik::PlayedCommand &command) {
        commandHistory.keep(command);
    });
    tarvik::RepeaterMenu repeaterMenu(panel, prompts, repeaters.list, repeaters.repeater,
                                      tarvik::dataFolder());
    repeaterMenu.setBusy([&player] { return player.isPlaying(); });
    // The parameter window's link opens COM1 or COM2 for each of its operations: while the
    // window is open the keying device is held only during a sequence, so that the link finds
    // the port free whichever one it uses.
    panel.setParameterOpener([&] {
        parameterWindow.show();
        player.setKeyerHeld(false);
        QObject::connect(parameterWindow.window(), &QObject::destroyed, &player,
                         [&player] { player.setKeyerHeld(true); });
    });
    tarvik::connectCodeImportButton(panel, prompts);

    // Ending the program from outside releases the transmitter before anything closes, as
    // "Programm beenden" does.
    const tarvik::TerminationSignals termination([&] {
        player.releaseKeyer();
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });

    panel.centreOnScreen();
    panel.show();
    return QApplication::exec();
}
