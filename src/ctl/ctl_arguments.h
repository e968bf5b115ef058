// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of tarvik16-ctl: its command, options and operands, and the help of each.

#include "ctl/station_overrides.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace tarvik {

// What tarvik16-ctl was asked to do: a command, then its options and operands in any order.
struct CtlArguments {
    enum class Command {
        None,
        Version,
        Read,
        Send,
        Diff,
        Play,
        Devices,
        Codes,
        Relais,
        User,
        Serve
    };
    Command command = Command::None;
    QString repeater; // --relais NAME before the command; empty when not given
    bool help = false;
    QString port; // "COM1" or "COM2"; empty when not given
    bool store = false;
    bool dryRun = false; // send: show what the send would change, send nothing
    QString codesFile;
    std::optional<bool> ptt;
    std::optional<bool> highspeed;
    std::optional<int> pause; // 1 to 10
    bool noWait = false;      // play: give up at once when another program holds the transmitter
    StationOverrides station; // play: sound output, keying, delays, level
    QString role;             // user add: bedienen or zusehen
    QString listen;           // serve: ADDR:PORT; empty when not given
    QString certificateFile;  // serve: TLS
    QString keyFile;
    bool selfSigned = false;
    QStringList operands; // FILE, FILE1 FILE2, the command codes, or relais ACTION NAME...
};

// A command line that asks for something the program does not do; the message says what.
class UsageError : public std::runtime_error {
  public:
    UsageError(const QString &message, CtlArguments::Command command)
        : std::runtime_error(message.toStdString()), message_(message), command_(command) {}
    const QString &message() const { return message_; }
    CtlArguments::Command command() const { return command_; }

  private:
    QString message_;
    CtlArguments::Command command_;
};

// Reads the arguments behind the program's name: --relais NAME may stand before the command.
// Each command takes only its own options;
// --help is taken everywhere and then nothing else is checked. A command code of `play` must
// be one of the panel's buttons, so that a typing error never reaches the transmitter.
// Throws UsageError.
CtlArguments parseCtlArguments(const QStringList &arguments);

// The help of a command, or of the program for Command::None.
QString ctlHelp(CtlArguments::Command command);

} // namespace tarvik
