// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "help/help_key.h"
#include "panel/code_import_button.h"
#include "panel/command_history.h"
#include "panel/panel_player.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "panel/repeater_menu.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_window_opener.h"
#include "platform/alsa_messages.h"
#include "platform/file_transmitter_lock.h"
#include "platform/numeric_locale.h"
#include "platform/qt_prompts.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_translations.h"
#include "platform/release_retries.h"
#include "platform/system_sound_output.h"
#include "platform/termination_signals.h"
#include "player/player.h"
#include "repeaters/data_folder.h"
#include "repeaters/repeater_choice.h"
#include "repeaters/repeater_in_use.h"
#include "station/com_ports.h"
#include "station/station_dialog.h"
#include "station/station_keyer.h"
#include "station/station_settings.h"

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
    const tarvik::StoredRepeaters stored = tarvik::readRepeaters(tarvik::repeatersFile());
    const auto startChoice = [&](const tarvik::RepeaterList &list) {
        return tarvik::repeaterForStart(list, options.repeater, options.dataFolder,
                                        tarvik::dataFolder());
    };
    try {
        repeaters = startChoice(stored.list);
    } catch (const tarvik::RepeaterRefusal &refusal) {
        std::fprintf(stderr, "tarvik16: %s\n", refusal.message().toLocal8Bit().constData());
        return 2;
    }

    QApplication app(argc, argv);
    tarvik::useCNumericLocale();
    QApplication::setApplicationName(QStringLiteral("TARVIK16"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tarvik16"));
    for (const QString &missing : tarvik::installGermanQtTranslations())
        std::fprintf(stderr, "tarvik16: Qt-Übersetzung fehlt: %s\n",
                     missing.toLocal8Bit().constData());

    tarvik::QtPrompts prompts;
    // A damaged list stays as it is until the operator mends it.
    if (!stored.damagedLines.isEmpty())
        tarvik::reportRepeatersDamage(prompts, stored.damagedLines);
    else if (repeaters.list != stored.list)
        tarvik::changeKeptRepeaters(
            prompts, [&](const tarvik::RepeaterList &now) { return startChoice(now).list; });
    if (repeaters.repeater)
        tarvik::setRepeaterFolder(repeaters.repeater->folder);
    tarvik::pruneHistory(QDateTime::currentDateTime());
    tarvik::HelpKey helpKey;
    app.installEventFilter(&helpKey);

    tarvik::keepAlsaMessagesOffStderr();
    tarvik::SystemSoundOutput sound;
    tarvik::QtSerialPort pttPort(tarvik::comDevicePath);
    tarvik::FileTransmitterLock transmitter(QStringLiteral("Bedienfeld"));
    tarvik::Player player(
        sound,
        [&pttPort](const tarvik::StationSettings &station, const QString &portName) {
            return tarvik::makeStationKeyer(station, portName, pttPort);
        },
        transmitter);
    tarvik::ParameterWindowOpener parameterWindow(prompts);

    tarvik::PanelWindow panel(prompts);
    if (repeaters.repeater) {
        panel.setFilesFolder(repeaters.repeater->folder);
        panel.setRepeaterName(repeaters.repeater->name);
        parameterWindow.setRepeaterName(repeaters.repeater->name);
    }
    tarvik::loadPanel(panel, prompts);
    // An inverted keying line is at its idle level from the start, not only after a sequence;
    // a keying that cannot be read keys nothing, not another way in its place.
    const tarvik::StoredStation station = tarvik::readStationSettings();
    if (panel.pttTicked() && tarvik::unreadableKeying(station).isEmpty())
        player.holdKeyer(panel.portText(), station.settings);
    // The output is held from now on and whenever the dialog has settled its choice, so that the
    // first command, and the first after a change, sounds at once.
    sound.holdOutput(station.settings.soundOutput);
    QObject::connect(&tarvik::StationSettingsSettled::instance(),
                     &tarvik::StationSettingsSettled::settled, &sound,
                     [&sound](const tarvik::StationSettings &settings) {
                         sound.holdOutput(settings.soundOutput);
                     });
    tarvik::CommandHistory commandHistory(prompts);
    tarvik::connectPlayer(panel, player, prompts, [&](const tarvik::PlayedCommand &command) {
        commandHistory.keep(command);
    });
    tarvik::RepeaterMenu repeaterMenu(panel, prompts, repeaters.list, repeaters.repeater,
                                      tarvik::dataFolder());
    repeaterMenu.setBusy([&] { return player.isPlaying() || panel.sequenceRunning(); });
    repeaterMenu.setInUseFollower(
        [&parameterWindow](const QString &name) { parameterWindow.setRepeaterName(name); });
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

    panel.show();
    const int status = QApplication::exec();
    // A release tried again in the background is not cut short by the program's end.
    player.releaseKeyer();
    tarvik::ReleaseRetries::instance().waitUntilSettled(QDeadlineTimer(std::chrono::seconds(20)));
    return status;
}
