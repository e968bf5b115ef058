#include "app/command_line.h"
#include "common/com_ports.h"
#include "common/data_folder.h"
#include "common/help_key.h"
#include "panel/code_import_button.h"
#include "panel/panel_player.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "panel/player.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_window_opener.h"
#include "platform/alsa_sound_output.h"
#include "platform/qt_prompts.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_translations.h"
#include "platform/termination_signals.h"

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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TARVIK16"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tarvik16"));
    for (const QString &missing : tarvik::installGermanQtTranslations())
        std::fprintf(stderr, "tarvik16: Qt-Übersetzung fehlt: %s\n",
                     missing.toLocal8Bit().constData());

    tarvik::pruneHistory(QDateTime::currentDateTime());
    tarvik::HelpKey helpKey;
    app.installEventFilter(&helpKey);

    tarvik::QtPrompts prompts;
    tarvik::AlsaSoundOutput sound;
    tarvik::QtSerialPort pttPort(tarvik::comDevicePath);
    tarvik::Player player(sound, pttPort, prompts);
    tarvik::ParameterWindowOpener parameterWindow(prompts);

    tarvik::PanelWindow panel(prompts);
    if (options.dataFolder)
        panel.setFilesFolder(tarvik::dataFolder());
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
