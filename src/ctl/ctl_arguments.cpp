// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_arguments.h"

#include "ctl/exit_status_table.h"
#include "panel/command_catalogue.h"

#include <QSet>

#include <functional>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

using Command = CtlArguments::Command;

// Maps the first word after any --relais NAME to a Command by exact, case-sensitive comparison, so
// "Play" is not a command. Any other word gives Command::None. parseCtlArguments refuses None as
// unknown, except under --help, where None selects the program's help.
Command commandOf(const QString &name) {
    if (name == "version"_L1)
        return Command::Version;
    if (name == "read"_L1)
        return Command::Read;
    if (name == "send"_L1)
        return Command::Send;
    if (name == "diff"_L1)
        return Command::Diff;
    if (name == "play"_L1)
        return Command::Play;
    if (name == "devices"_L1)
        return Command::Devices;
    if (name == "codes"_L1)
        return Command::Codes;
    if (name == "relais"_L1)
        return Command::Relais;
    if (name == "user"_L1)
        return Command::User;
    if (name == "serve"_L1)
        return Command::Serve;
    return Command::None;
}

// The long options each command accepts; parseCtlArguments refuses any other argument starting
// with "--" before looking at its value. None, Devices, Codes and Relais accept none, so "codes
// --port COM1" fails as an unknown option. One name may belong to several commands: --codes is
// accepted for play and serve, and --port for version, read, send, diff and play.
QSet<QString> optionsOf(Command command) {
    switch (command) {
    case Command::None:
    case Command::Devices:
    case Command::Codes:
    case Command::Relais:
        return {};
    case Command::Version:
    case Command::Read:
    case Command::Diff:
        return {u"--port"_s};
    case Command::Send:
        return {u"--port"_s, u"--store"_s, u"--dry-run"_s};
    case Command::Play:
        // Play accepts the most options: those parseCtlArguments reads itself (port, codes, ptt,
        // highspeed, pause, no-wait) and the station options that takeStationOption reads.
        return {u"--port"_s,       u"--codes"_s,        u"--ptt"_s,       u"--no-ptt"_s,
                u"--highspeed"_s,  u"--no-highspeed"_s, u"--pause"_s,     u"--sound"_s,
                u"--ptt-method"_s, u"--ptt-invert"_s,   u"--cat-model"_s, u"--cat-port"_s,
                u"--cat-speed"_s,  u"--hidraw"_s,       u"--gpio"_s,      u"--tx-delay"_s,
                u"--tx-tail"_s,    u"--level"_s,        u"--twist"_s,     u"--no-wait"_s};
    case Command::User:
        return {u"--role"_s};
    case Command::Serve:
        return {u"--listen"_s, u"--cert"_s, u"--key"_s, u"--self-signed"_s, u"--codes"_s};
    }
    // Reached only for a value outside the enumerators, which then accepts no options.
    return {};
}

// A linear search of the catalogue for an exact match, so a code must equal some button's code
// character for character; play checks every operand with it.
bool isCommandCode(const QString &code) {
    for (const CatalogueCommand &command : catalogueCommands())
        if (command.code == code)
            return true;
    return false;
}

// How many names an action of relais takes; -1 for no action of relais.
qsizetype relaisNames(const QString &action) {
    if (action == "list"_L1)
        return 0;
    if (action == "new"_L1 || action == "remove"_L1 || action == "use"_L1)
        return 1;
    if (action == "rename"_L1)
        return 2;
    return -1;
}

// operands[0] is the action and the rest are its names. value(0) yields an empty string when there
// are no operands, which selects the message asking for an action instead of the one naming the
// unknown word.
void checkRelaisOperands(const QStringList &operands) {
    const QString action = operands.value(0);
    const qsizetype names = relaisNames(action);
    if (names < 0)
        throw UsageError(
            action.isEmpty()
                ? u"relais erwartet list, new, rename, remove oder use"_s
                : u"relais kennt list, new, rename, remove und use, nicht %1"_s.arg(action),
            Command::Relais);
    // The action itself is not a name, hence the minus one. "relais rename A B" has three operands
    // and two names, so it passes. "relais use" has one operand, so zero names against one, and
    // falls through to the one-name message.
    if (operands.size() - 1 == names)
        return;
    // Here names is 0, 1 or 2 and the count did not match; the message depends only on what the
    // action expects, not on whether too many or too few names were given.
    if (names == 0)
        throw UsageError(u"relais list erwartet keinen Namen"_s, Command::Relais);
    if (names == 1)
        throw UsageError(u"relais %1 erwartet genau einen NAMEN"_s.arg(action), Command::Relais);
    throw UsageError(u"relais rename erwartet ALT und NEU"_s, Command::Relais);
}

// Uses the same action and name-count scheme as checkRelaisOperands, then ties --role to add and
// checks its value. The checks run in this order, so a wrong action is reported before any role
// problem.
void checkUserOperands(const CtlArguments &arguments) {
    const QString action = arguments.operands.value(0);
    // list takes no name; add, passwd and remove take one; any other word, or no action at all,
    // gives -1.
    const qsizetype names = action == "list"_L1 ? 0
                            : action == "add"_L1 || action == "passwd"_L1 || action == "remove"_L1
                                ? 1
                                : -1;
    if (names < 0)
        throw UsageError(u"user erwartet add, passwd, remove oder list"_s, Command::User);
    if (arguments.operands.size() - 1 != names)
        throw UsageError(names == 0 ? u"user list erwartet keinen Namen"_s
                                    : u"user %1 erwartet genau einen NAMEN"_s.arg(action),
                         Command::User);
    // True exactly when add and a given --role disagree. "user add X" without --role fails, and so
    // does "user passwd X --role zusehen", each with its own message.
    if ((action == "add"_L1) != !arguments.role.isEmpty())
        throw UsageError(action == "add"_L1 ? u"user add erwartet --role bedienen|zusehen"_s
                                            : u"--role gilt nur für user add"_s,
                         Command::User);
    // Reached only when the pairing above held, so a non-empty role here belongs to add. The
    // comparison is exact, so "Bedienen" is refused.
    if (!arguments.role.isEmpty() && arguments.role != "bedienen"_L1 &&
        arguments.role != "zusehen"_L1)
        throw UsageError(u"--role erwartet bedienen oder zusehen, nicht %1"_s.arg(arguments.role),
                         Command::User);
}

// Serve takes no operands. The certificate and key must be given together or not at all; since
// that is checked first, testing certificateFile alone is enough to catch --self-signed combined
// with them.
void checkServeOptions(const CtlArguments &arguments) {
    if (!arguments.operands.isEmpty())
        throw UsageError(u"serve erwartet keine Angabe: %1"_s.arg(arguments.operands[0]),
                         Command::Serve);
    if (arguments.certificateFile.isEmpty() != arguments.keyFile.isEmpty())
        throw UsageError(u"--cert und --key gehören zusammen"_s, Command::Serve);
    if (arguments.selfSigned && !arguments.certificateFile.isEmpty())
        throw UsageError(u"--self-signed oder --cert/--key, nicht beides"_s, Command::Serve);
}

// Runs after every option has been read, so rules that combine options, such as --dry-run with
// --store, hold in whatever order the options were given. The first broken rule throws and nothing
// after it is checked.
void checkOperands(const CtlArguments &arguments) {
    const qsizetype count = arguments.operands.size();
    switch (arguments.command) {
    // parseCtlArguments has already refused None before calling this, so there is nothing to
    // check.
    case Command::None:
        break;
    case Command::Version:
        if (count > 0)
            throw UsageError(u"version erwartet keine Angabe: %1"_s.arg(arguments.operands[0]),
                             arguments.command);
        break;
    case Command::Devices:
        if (count > 0)
            throw UsageError(u"devices erwartet keine Angabe: %1"_s.arg(arguments.operands[0]),
                             arguments.command);
        break;
    case Command::Codes:
        if (count > 0)
            throw UsageError(u"codes erwartet keine Angabe: %1"_s.arg(arguments.operands[0]),
                             arguments.command);
        break;
    case Command::Read:
        // read writes to standard output when no file is given, so it takes zero or one operand.
        if (count > 1)
            throw UsageError(u"read erwartet höchstens eine DATEI"_s, arguments.command);
        break;
    case Command::Send:
        // send needs exactly one file; zero or two operands are refused.
        if (count != 1)
            throw UsageError(u"send erwartet genau eine DATEI"_s, arguments.command);
        // A dry run sends nothing, so there would be nothing to store. The pair is refused rather
        // than one of the two being ignored.
        if (arguments.dryRun && arguments.store)
            throw UsageError(
                u"--dry-run sendet nichts, also auch nichts zu speichern: --store weglassen"_s,
                arguments.command);
        break;
    case Command::Diff:
        // One file compares Tarvik with it and two compare the files with each other; no file or
        // three files are refused.
        if (count < 1 || count > 2)
            throw UsageError(u"diff erwartet DATEI oder DATEI1 DATEI2"_s, arguments.command);
        break;
    case Command::Relais:
        checkRelaisOperands(arguments.operands);
        break;
    case Command::User:
        checkUserOperands(arguments);
        break;
    case Command::Serve:
        checkServeOptions(arguments);
        break;
    case Command::Play:
        // Every operand must be a button code of the catalogue. The first code that is not one
        // fails the whole parse, before any command runs.
        if (count == 0)
            throw UsageError(u"play erwartet mindestens einen Befehlscode"_s, arguments.command);
        for (const QString &code : arguments.operands)
            if (!isCommandCode(code))
                throw UsageError(
                    u"%1 ist kein Befehlscode des Bedienfelds (zwei Zeichen, z. B. 15 oder 3*; "
                    "tarvik16-ctl codes zeigt alle)"_s.arg(code),
                    arguments.command);
        break;
    }
}

// A whole number of an option, within its range.
int wholeNumber(const QString &option, const QString &text, int low, int high, Command command) {
    bool ok = false;
    // toInt accepts only a whole number, so "2.5" fails. The range is inclusive at both ends, so
    // --gpio 8 passes and --gpio 9 is refused.
    const int number = text.toInt(&ok);
    if (!ok || number < low || number > high)
        throw UsageError(
            u"%1 erwartet eine Zahl von %2 bis %3, nicht %4"_s.arg(option).arg(low).arg(high).arg(
                text),
            command);
    return number;
}

// A number in decibels, with a decimal point or comma; `unit` as the dialog names it.
double decibels(const QString &option, const QString &text, double low, double high,
                const QString &unit, Command command) {
    bool ok = false;
    // Works on a copy and turns a decimal comma into a point so both spellings parse: "-3,5"
    // becomes "-3.5" and gives -3.5. The range is inclusive, so --level 0 passes and --level 0.1
    // is refused.
    const double number = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || number < low || number > high)
        throw UsageError(u"%1 erwartet eine Zahl von %2 bis %3 (%4), nicht %5"_s.arg(option)
                             .arg(low)
                             .arg(high)
                             .arg(unit, text),
                         command);
    return number;
}

QString nonEmpty(const QString &option, const QString &text, Command command) {
    // A value of blanks only counts as empty. The value returned is trimmed, so " hw:1 " is stored
    // as "hw:1".
    if (text.trimmed().isEmpty())
        throw UsageError(u"%1 erwartet einen Wert"_s.arg(option), command);
    return text.trimmed();
}

// The station options of play; false when the argument is none of them.
bool takeStationOption(const QString &option, const std::function<QString()> &value,
                       StationOverrides &station, Command command) {
    // value() is called only by options that take a value, and each call moves the parser on by
    // one argument. Flag options such as --ptt-invert therefore consume nothing after them.
    if (option == "--sound"_L1) {
        station.soundOutput = nonEmpty(option, value(), command);
    } else if (option == "--ptt-method"_L1) {
        const QString name = value();
        // When keyingFromName returns false this throws, so keying is stored only after a
        // successful lookup.
        StationSettings::Keying keying{};
        if (!keyingFromName(name, keying))
            throw UsageError(
                u"--ptt-method erwartet rts, dtr, cat, cm108 oder none, nicht %1"_s.arg(name),
                command);
        station.keying = keying;
    } else if (option == "--ptt-invert"_L1) {
        station.invert = true;
    } else if (option == "--cat-model"_L1) {
        // The ranges are inclusive: CAT model 1 to 999999, CAT speed 300 to 1000000, GPIO 1 to 8,
        // and both delays 0 to 1000 ms.
        station.catModel = wholeNumber(option, value(), 1, 999999, command);
    } else if (option == "--cat-port"_L1) {
        station.catPort = nonEmpty(option, value(), command);
    } else if (option == "--cat-speed"_L1) {
        station.catSpeed = wholeNumber(option, value(), 300, 1000000, command);
    } else if (option == "--hidraw"_L1) {
        station.hidraw = nonEmpty(option, value(), command);
    } else if (option == "--gpio"_L1) {
        station.gpio = wholeNumber(option, value(), 1, 8, command);
    } else if (option == "--tx-delay"_L1) {
        station.txDelayMs = wholeNumber(option, value(), 0, 1000, command);
    } else if (option == "--tx-tail"_L1) {
        station.txTailMs = wholeNumber(option, value(), 0, 1000, command);
    } else if (option == "--level"_L1) {
        // Level runs from -60 to 0 and twist from -6 to 6; the unit argument appears only in the
        // error message.
        station.levelDbfs = decibels(option, value(), -60, 0, u"dBFS"_s, command);
    } else if (option == "--twist"_L1) {
        station.twistDb = decibels(option, value(), -6, 6, u"dB"_s, command);
    } else {
        // False hands the option back to parseCtlArguments, which then checks its own options.
        // value() was not called, so no argument was consumed.
        return false;
    }
    return true;
}

} // namespace

// Works in three stages: an optional leading --relais NAME, then the command word, then a single
// pass over the rest that separates operands from options and reads option values. checkOperands
// judges the result at the end. The first error throws a UsageError carrying the command known so
// far, which is None before the command word is read.
CtlArguments parseCtlArguments(const QStringList &allArguments) {
    CtlArguments parsed;
    QStringList arguments = allArguments;
    // --relais is recognised only as the very first argument: ["--relais", "Nord", "play", "15"]
    // sets repeater to "Nord" and goes on with ["play", "15"].
    if (!arguments.isEmpty() && arguments[0] == "--relais"_L1) {
        // A missing or blank-only name is refused; the name is stored trimmed.
        if (arguments.size() < 2 || arguments[1].trimmed().isEmpty())
            throw UsageError(u"--relais erwartet den Namen eines Relais"_s, Command::None);
        parsed.repeater = arguments[1].trimmed();
        arguments = arguments.mid(2);
    }
    // Checked after removing --relais NAME, so "--relais Nord" alone also lacks a command.
    if (arguments.isEmpty())
        throw UsageError(u"Befehl fehlt"_s, Command::None);
    // --help or -h anywhere in the rest, even as an option's value, skips every other check. The
    // first word picks whose help is shown, and an unknown word gives None, so the program's help.
    // No option or operand is recorded.
    if (arguments.contains("--help"_L1) || arguments.contains("-h"_L1)) {
        parsed.command = commandOf(arguments[0]);
        parsed.help = true;
        return parsed;
    }
    parsed.command = commandOf(arguments[0]);
    if (parsed.command == Command::None)
        throw UsageError(u"unbekannter Befehl: %1"_s.arg(arguments[0]), Command::None);

    const QSet<QString> allowed = optionsOf(parsed.command);
    // i starts after the command word and may also be advanced inside value(), so an option's
    // value is never read as an operand or an option.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Any argument not starting with "--" is an operand, wherever it stands, so options and
        // operands may be mixed: "play 15 --ptt 3*" gives the operands 15 and 3*.
        if (!argument.startsWith("--"_L1)) {
            parsed.operands.append(argument);
            continue;
        }
        // Checked before the allowed set, so a misplaced --relais gets a hint about its position
        // instead of "unbekannte Option".
        if (argument == "--relais"_L1)
            throw UsageError(
                u"--relais steht vor dem Befehl: tarvik16-ctl --relais NAME %1 …"_s.arg(
                    arguments[0]),
                parsed.command);
        if (!allowed.contains(argument))
            throw UsageError(u"unbekannte Option: %1"_s.arg(argument), parsed.command);
        // Takes the next argument as the option's value and moves i past it so the loop does not
        // read it again; at the end of the list it throws. The next argument is taken as it
        // stands, even when it starts with "--": "--codes --ptt" sets codesFile to "--ptt".
        const auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw UsageError(u"%1 erwartet einen Wert"_s.arg(argument), parsed.command);
            return arguments[++i];
        };
        // Station options are tried first; when takeStationOption returns false, the option is one
        // of those below. Only play allows station options, so they reach this point for no other
        // command.
        if (takeStationOption(argument, value, parsed.station, parsed.command))
            continue;
        if (argument == "--port"_L1) {
            // An option given twice keeps its last value, here and for every option that takes
            // one.
            parsed.port = value();
            // Compared exactly, so "com1" is refused.
            if (parsed.port != "COM1"_L1 && parsed.port != "COM2"_L1)
                throw UsageError(u"--port erwartet COM1 oder COM2, nicht %1"_s.arg(parsed.port),
                                 parsed.command);
        } else if (argument == "--store"_L1) {
            parsed.store = true;
        } else if (argument == "--dry-run"_L1) {
            parsed.dryRun = true;
        } else if (argument == "--no-wait"_L1) {
            parsed.noWait = true;
        } else if (argument == "--role"_L1) {
            parsed.role = value();
        } else if (argument == "--listen"_L1) {
            parsed.listen = value();
        } else if (argument == "--cert"_L1) {
            parsed.certificateFile = value();
        } else if (argument == "--key"_L1) {
            parsed.keyFile = value();
        } else if (argument == "--self-signed"_L1) {
            parsed.selfSigned = true;
        } else if (argument == "--codes"_L1) {
            parsed.codesFile = value();
        } else if (argument == "--ptt"_L1 || argument == "--no-ptt"_L1) {
            // --ptt and --no-ptt write the same optional, so the later one wins; when neither is
            // given, ptt stays empty.
            parsed.ptt = argument == "--ptt"_L1;
        } else if (argument == "--highspeed"_L1 || argument == "--no-highspeed"_L1) {
            // Likewise, the later of --highspeed and --no-highspeed wins.
            parsed.highspeed = argument == "--highspeed"_L1;
        } else if (argument == "--pause"_L1) {
            const QString text = value();
            bool ok = false;
            const int pause = text.toInt(&ok);
            // Applies the same inclusive-range rule as wholeNumber, from 1 to 10, with its own
            // message.
            if (!ok || pause < 1 || pause > 10)
                throw UsageError(u"--pause erwartet eine Zahl von 1 bis 10, nicht %1"_s.arg(text),
                                 parsed.command);
            parsed.pause = pause;
        }
    }
    checkOperands(parsed);
    return parsed;
}

namespace {

// The help of a command without its exit statuses, or of the program for Command::None.
QString commandHelp(Command command) {
    // Each command returns its own text. None, or any value outside the enumerators, leaves the
    // switch and gets the program's help below.
    switch (command) {
    case Command::None:
        break;
    case Command::Version:
        return u"Aufruf: tarvik16-ctl version [--port COM1|COM2]\n"
               "Fragt die Firmware-Version von Tarvik ab und gibt den Versionstext aus.\n"
               "  --port COM1|COM2  Schnittstelle zu Tarvik (Vorgabe COM1)\n"_s;
    case Command::Read:
        return u"Aufruf: tarvik16-ctl read [DATEI] [--port COM1|COM2]\n"
               "Liest die Parameter aus Tarvik und schreibt sie als Parameterdatei nach DATEI\n"
               "oder, ohne DATEI, auf die Standardausgabe.\n"
               "  --port COM1|COM2  Schnittstelle zu Tarvik (Vorgabe COM1)\n"_s;
    case Command::Send:
        return u"Aufruf: tarvik16-ctl send DATEI [--store] [--port COM1|COM2]\n"
               "Liest die Parameterdatei DATEI wie \"Parameter aus Datei lesen\" und sendet die\n"
               "26 Parameter an Tarvik. Fehlt einer in der Datei oder hat einer einen Wert, den\n"
               "sein Feld im Parameterfenster nicht nimmt, nennt es diese und sendet nichts.\n"
               "  --store           danach im EEProm von Tarvik speichern (L und S)\n"
               "  --dry-run         nur zeigen, was das Senden in Tarvik ändern würde: liest\n"
               "                    Tarvik, vergleicht und sendet nichts\n"
               "  --port COM1|COM2  Schnittstelle zu Tarvik (Vorgabe COM1)\n"_s;
    case Command::Diff:
        return u"Aufruf: tarvik16-ctl diff DATEI [--port COM1|COM2]\n"
               "       tarvik16-ctl diff DATEI1 DATEI2\n"
               "Vergleicht die Parameter in Tarvik mit der Parameterdatei DATEI, oder zwei\n"
               "Parameterdateien, und gibt jeden Wert aus, der sich unterscheidet: Name,\n"
               "Wert vorher (Tarvik bzw. DATEI1) → Wert nachher (DATEI bzw. DATEI2), Einheit;\n"
               "die Flagbytes Schalter für Schalter.\n"
               "  --port COM1|COM2  Schnittstelle zu Tarvik (Vorgabe COM1)\n"_s;
    case Command::Play:
        return u"Aufruf: tarvik16-ctl play [Optionen] CODE...\n"
               "Spielt Befehle wie die Knöpfe des Bedienfelds: Startzeichen, Zugangscode der\n"
               "Funktionsgruppe und Befehlszeichen, mit den Einstellungen aus DTMF_CODE.INI des\n"
               "Relais (wie es tarvik16-ctl --help beschreibt). CODE ist der Befehlscode eines\n"
               "Knopfs, z. B. 15 oder 3*; tarvik16-ctl codes zeigt alle.\n"
               "Tonausgabe, Tastung, Verzögerungen und Pegel kommen aus den Einstellungen\n"
               "\"Sender und Ton\"; jede der folgenden Optionen gilt statt ihrer nur für\n"
               "diesen Aufruf.\n"
               "  --codes DATEI          Zugangscodes und Einstellungen aus DATEI\n"
               "  --ptt, --no-ptt        Sender tasten oder nicht\n"
               "  --port COM1|COM2       Schnittstelle für PTT (RTS oder DTR)\n"
               "  --highspeed, --no-highspeed  kurze oder lange Töne\n"
               "  --pause N              Pause nach jedem Ton, 1 bis 10\n"
               "  --sound NAME           Tonausgabe (Name aus tarvik16-ctl devices)\n"
               "  --ptt-method rts|dtr|cat|cm108|none  Art der Tastung (none: VOX)\n"
               "  --ptt-invert           Leitung invertiert: getastet = Leitung aus\n"
               "  --cat-model N          Hamlib-Modellnummer des Funkgeräts\n"
               "  --cat-port PORT        Gerätedatei des Funkgeräts oder rigctld (Rechner:Port)\n"
               "  --cat-speed BAUD       Geschwindigkeit der CAT-Schnittstelle\n"
               "  --hidraw PFAD          /dev/hidrawN des CM108-Tonchips\n"
               "  --gpio N               GPIO des CM108-Tonchips, 1 bis 8\n"
               "  --tx-delay MS          getastet bis zum ersten Ton, 0 bis 1000 ms\n"
               "  --tx-tail MS           getastet nach der letzten Pause, 0 bis 1000 ms\n"
               "  --level DBFS           Pegel jedes der beiden Töne, -60 bis 0 dBFS\n"
               "  --twist DB             hohe minus tiefe Tongruppe, -6 bis 6 dB\n"
               "  --no-wait              nicht warten, wenn der Sender belegt ist (Status 7)\n"_s;
    case Command::Relais:
        return u"Aufruf: tarvik16-ctl relais list\n"
               "       tarvik16-ctl relais new NAME\n"
               "       tarvik16-ctl relais rename ALT NEU\n"
               "       tarvik16-ctl relais remove NAME\n"
               "       tarvik16-ctl relais use NAME\n"
               "Verwaltet die Relais wie das Menü „Relais“ des Bedienfelds, ohne Fenster.\n"
               "  list     je Zeile ein Relais: * (das, mit dem das Bedienfeld startet) oder ein\n"
               "           Leerzeichen, Name und Ordner, durch Tabulatoren getrennt\n"
               "  new      ein neues Relais mit eigenem Ordner anlegen\n"
               "  rename   ein Relais umbenennen; sein Ordner bleibt\n"
               "  remove   ein Relais aus der Liste entfernen (nie das letzte); sein Ordner\n"
               "           mit den Dateien und dem Verlauf bleibt\n"
               "  use      das Relais, mit dem das Bedienfeld startet\n"_s;
    case Command::User:
        return u"Aufruf: tarvik16-ctl user add NAME --role bedienen|zusehen\n"
               "       tarvik16-ctl user passwd NAME\n"
               "       tarvik16-ctl user remove NAME\n"
               "       tarvik16-ctl user list\n"
               "Verwaltet die Benutzer von tarvik16-ctl serve. Das Passwort kommt von der\n"
               "Standardeingabe (am Terminal zweimal, ohne Anzeige), mindestens 8 Zeichen;\n"
               "gespeichert wird nur sein Argon2id-Hash, in benutzer.conf im\n"
               "Konfigurationsordner (nur für den Besitzer lesbar).\n"
               "  --role bedienen   darf Befehle spielen und stoppen\n"
               "  --role zusehen    sieht alles und drückt nichts\n"_s;
    case Command::Serve:
        return u"Aufruf: tarvik16-ctl serve [--listen ADRESSE:PORT] [--cert DATEI --key DATEI |\n"
               "                          --self-signed] [--codes DATEI]\n"
               "Das Bedienfeld im Browser: spielt die Befehle der angemeldeten Benutzer wie\n"
               "die Tasten des Bedienfelds, für das Relais wie play (--relais zuerst), mit den\n"
               "Einstellungen \"Sender und Ton\". Die Zugangscodes verlassen die Station nie.\n"
               "  --listen ADRESSE:PORT  Vorgabe 127.0.0.1:8016; jede andere Adresse als\n"
               "                    Loopback nur mit TLS\n"
               "  --cert DATEI --key DATEI  TLS mit diesem Zertifikat und Schlüssel (PEM)\n"
               "  --self-signed     TLS mit einem selbst signierten Zertifikat, einmal gemacht\n"
               "                    und im Konfigurationsordner behalten; zeigt den Fingerabdruck\n"
               "  --codes DATEI     Zugangscodes und Einstellungen aus DATEI\n"
               "Ohne Benutzer startet serve nicht: tarvik16-ctl user add NAME --role bedienen.\n"
               "SIGTERM, SIGINT und SIGHUP beenden serve, der Sender wird freigegeben.\n"_s;
    case Command::Devices:
        return u"Aufruf: tarvik16-ctl devices\n"
               "Zeigt die Geräte, die jetzt angeschlossen sind, je Zeile eines: Art (sound:\n"
               "Tonausgabe, serial: serielle Schnittstelle, hidraw: HID-Gerät wie der GPIO\n"
               "eines CM108-Tonchips), Name, wie ihn die Einstellungen nehmen, und\n"
               "Beschreibung, durch Tabulatoren getrennt.\n"_s;
    case Command::Codes:
        return u"Aufruf: tarvik16-ctl codes\n"
               "Zeigt die Knöpfe des Bedienfelds, je Zeile einen: Funktionsgruppe (1 bis 6),\n"
               "Beschriftung (die der Ausgänge aus Button.txt im Arbeitsverzeichnis, wo sie\n"
               "umbenannt sind), Befehlscode für play und Befehlszeichen, durch Tabulatoren\n"
               "getrennt.\n"_s;
    }
    // The program's help: the list of commands and how the repeater is chosen with or without
    // --relais.
    return u"Aufruf: tarvik16-ctl [--relais NAME] BEFEHL [Optionen]\n"
           "Bedient Tarvik ohne Fenster, für Skripte.\n"
           "Befehle:\n"
           "  version            Firmware-Version abfragen\n"
           "  read [DATEI]       Parameter aus Tarvik lesen\n"
           "  send DATEI         Parameter nach Tarvik senden (--store: im EEProm speichern)\n"
           "  diff DATEI [DATEI2]  Parameter in Tarvik mit DATEI vergleichen, oder zwei Dateien\n"
           "  play CODE...       Befehle als DTMF-Töne spielen\n"
           "  devices            Tonausgaben, serielle Schnittstellen und HID-Geräte zeigen\n"
           "  codes              Knöpfe des Bedienfelds mit Befehlscode zeigen\n"
           "  relais list|new|rename|remove|use  die Relais verwalten\n"
           "  user add|passwd|remove|list  die Benutzer von serve verwalten\n"
           "  serve              das Bedienfeld im Browser anbieten\n"
           "--relais NAME vor dem Befehl: für das Relais NAME arbeiten (sein Verlauf, bei\n"
           "play sein DTMF_CODE.INI, bei codes sein Button.txt). Ohne --relais gilt ein\n"
           "DTMF_CODE.INI im Arbeitsverzeichnis, sonst das Relais, das das Bedienfeld\n"
           "zuletzt benutzt hat; sind Relais angelegt, steht auf der Standardfehlerausgabe,\n"
           "welches.\n"
           "tarvik16-ctl BEFEHL --help zeigt die Optionen eines Befehls.\n"_s;
}

} // namespace

// Each help text is followed by the exit statuses that exitStatusHelp gives for the same command;
// commandHelp itself leaves them out.
QString ctlHelp(Command command) {
    return commandHelp(command) + exitStatusHelp(command);
}

} // namespace tarvik
