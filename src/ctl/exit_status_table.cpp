// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/exit_status_table.h"

#include "ctl/exit_status.h"

#include <QMap>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

using Command = CtlArguments::Command;

// The word has no trailing blank because the program help joins the words with ", ".
QString commandWord(Command command) {
    switch (command) {
    case Command::None:
        break;
    case Command::Version:
        return u"version"_s;
    case Command::Read:
        return u"read"_s;
    case Command::Send:
        return u"send"_s;
    case Command::Diff:
        return u"diff"_s;
    case Command::Play:
        return u"play"_s;
    case Command::Devices:
        return u"devices"_s;
    case Command::Codes:
        return u"codes"_s;
    case Command::Relais:
        return u"relais"_s;
    case Command::User:
        return u"user"_s;
    case Command::Serve:
        return u"serve"_s;
    }
    return {};
}

} // namespace

// A function-local static is built once, on the first call. Status 1 has four rows, one for each
// of play, diff, user and serve.
const QList<ExitStatusRow> &exitStatusRows() {
    static const QList<ExitStatusRow> rows{
        {exit_status::Success, u"Erfolg"_s, {}},
        {exit_status::OtherFailure, u"Tonausgabe"_s, {Command::Play}},
        {exit_status::OtherFailure, u"die Parameter unterscheiden sich"_s, {Command::Diff}},
        {exit_status::OtherFailure, u"Name oder Passwort abgewiesen"_s, {Command::User}},
        {exit_status::OtherFailure,
         u"kein Benutzer angelegt, oder die Adresse lässt sich nicht öffnen"_s,
         {Command::Serve}},
        {exit_status::Usage, u"falscher Aufruf"_s, {}},
        {exit_status::Port,
         u"Schnittstelle"_s,
         {Command::Version, Command::Read, Command::Send, Command::Diff, Command::Play}},
        {exit_status::Controller,
         u"Tarvik antwortet nicht oder falsch"_s,
         {Command::Version, Command::Read, Command::Send, Command::Diff}},
        {exit_status::File,
         u"Datei"_s,
         {Command::Read, Command::Send, Command::Diff, Command::Play, Command::Codes,
          Command::Relais, Command::User, Command::Serve}},
        {exit_status::MayBeKeyed,
         u"Freigabe des Senders nicht bestätigt, er kann noch getastet sein"_s,
         {Command::Play, Command::Serve}},
        {exit_status::Busy,
         u"Sender belegt (60 s auf ein anderes Programm gewartet, oder --no-wait)"_s,
         {Command::Play}},
        {exit_status::Stopped,
         u"durch SIGINT (Strg+C), SIGTERM oder SIGHUP beendet"_s,
         {Command::Play}},
    };
    return rows;
}

// The QMap keys by status, so the lines come out in numeric order whatever the order of the rows,
// and the meanings of one status are joined with "; ". For Command::None, a row limited to certain
// commands is prefixed with them, as in "play: Tonausgabe". For a given command, rows that do not
// name it are dropped, so devices lists only 0 and 2.
QString exitStatusHelp(Command command) {
    QMap<int, QStringList> meanings;
    for (const ExitStatusRow &row : exitStatusRows()) {
        if (row.commands.isEmpty()) {
            meanings[row.status].append(row.meaning);
        } else if (command == Command::None) {
            QStringList words;
            for (const Command each : row.commands)
                words.append(commandWord(each));
            meanings[row.status].append(u"%1: %2"_s.arg(words.join(u", "_s), row.meaning));
        } else if (row.commands.contains(command)) {
            meanings[row.status].append(row.meaning);
        }
    }
    QString text = u"Rückgabewerte:\n"_s;
    for (auto each = meanings.cbegin(); each != meanings.cend(); ++each)
        text += u"  %1 %2\n"_s.arg(each.key(), -4).arg(each.value().join(u"; "_s));
    return text;
}

} // namespace tarvik
