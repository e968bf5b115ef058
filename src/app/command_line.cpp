// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "help/licence_notice.h"
#include "repeaters/data_folder.h"
#include "station/com_ports.h"

namespace tarvik {

// Walks the arguments left to right and stops at the first one that decides the outcome. For
// example, "--relais X --help" answers Help, and "-x --help" is refused at "-x". A repeated
// --relais keeps the last name. An empty list gives Run with the defaults.
CommandLine parseCommandLine(const QStringList &arguments) {
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (argument == QLatin1String("--data-folder")) {
            line.dataFolder = true;
            continue;
        }
        if (argument == QLatin1String("--relais")) {
            // --relais needs a following argument that is not blank. "--relais" as the last
            // argument, or followed by "  ", is refused. The next argument is taken as the name
            // whatever it is.
            if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty()) {
                line.action = CommandLine::Action::Refuse;
                line.problem = QStringLiteral("--relais erwartet den Namen eines Relais");
                return line;
            }
            // The pre-increment steps past the name, so the loop never reads the name as an
            // argument of its own. The name is stored trimmed.
            line.repeater = arguments[++i].trimmed();
            continue;
        }
        // Anything else is refused. A leading '-' reports an unknown option (e.g. "-x"); any other
        // text reports an unexpected argument (e.g. "foo").
        line.action = CommandLine::Action::Refuse;
        line.problem = argument.startsWith(QLatin1Char('-'))
                           ? QStringLiteral("unbekannte Option \"%1\"").arg(argument)
                           : QStringLiteral("unerwartetes Argument \"%1\"").arg(argument);
        return line;
    }
    return line;
}

// %1 becomes the data folder and %2 the configuration file, both looked up when the text is built.
QString helpText() {
    return QStringLiteral(
               "Aufruf: tarvik16 [--data-folder] [--relais NAME]\n"
               "DTMF-Fernsteuerung und Parameter-Einstellung für die Relaissteuerung Tarvik "
               "(Firmware 1.6).\n"
               "\n"
               "  --data-folder  DTMF_CODE.INI und Button.txt im Datenordner %1 halten\n"
               "                 statt im Arbeitsverzeichnis (so startet der Menüeintrag);\n"
               "                 mit Relais: beim zuletzt benutzten Relais\n"
               "  --relais NAME  für das Relais NAME arbeiten: Dateien und Verlauf in seinem\n"
               "                 Ordner (Relais anlegen im Menü „Relais“ des Bedienfelds)\n"
               "  --help, -h     diese Hilfe zeigen und enden\n"
               "  --version      die Version zeigen und enden\n"
               "\n"
               "COM1 und COM2: Gerät wählen unter „Einstellungen → Schnittstellen …“ oder per\n"
               "Rechtsklick auf die COM-Auswahl. TARVIK_COM1 und TARVIK_COM2 gehen der Wahl\n"
               "vor. Voreinstellung: /dev/ttyS0 und /dev/ttyS1.\n"
               "Tonausgabe, Tastung des Senders (RTS, DTR, CAT über Hamlib, CM108-GPIO oder\n"
               "keine für VOX), TX-Verzögerung, Pegel: „Einstellungen → Sender und Ton …“.\n"
               "Beide Wahlen stehen in %2\n"
               "Mehr: man tarvik16\n")
        .arg(dataFolder(), configurationFile());
}

// TARVIK_VERSION must expand to a string literal, because QStringLiteral takes it as one.
QString versionText() {
    return QStringLiteral("tarvik16 %1\nLizenz: %2\n%3\n")
        .arg(QStringLiteral(TARVIK_VERSION), kLicenceName, kLicenceTerms);
}

} // namespace tarvik
