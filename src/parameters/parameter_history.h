// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The history of reads, sends and commands in the folder of the repeater in use.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvik {

class Prompts;

// Every successful read and send leaves a dated parameter file in the history of the repeater
// in use, so that the set a send overwrote, or what went out, can be found and sent again.
enum class HistoryEntry { Read, Sent };

// <folder of the repeater in use>/history
QString historyFolder();

// The file's name for an operation at `when` (local time):
// "2026-12-24T18-00-00-gelesen.txt" or "...-gesendet.txt".
QString historyFileName(HistoryEntry entry, const QDateTime &when);

// What a history file's name tells: when, and whether it was read or sent. Nothing for a name
// that is no history file's.
struct HistoryFile {
    QDateTime when;
    HistoryEntry entry;
};
std::optional<HistoryFile> historyFileOf(const QString &name);

// Writes the parameter file into the history folder (made when missing) as every save writes,
// never over an earlier one, not even one another program makes at the same moment: a second
// one in the same second gets "-2" and so on before ".txt". Returns its path; throws Failure like
// replaceFile.
QString writeHistoryFile(HistoryEntry entry, const QByteArray &parameterFile,
                         const QDateTime &when);

// Keeps the set now; a failure is reported once ("Fehler im Modul Verlauf " and the number,
// the reason on a second line) and changes nothing of the operation it belongs to.
void keepInHistory(Prompts &prompts, HistoryEntry entry, const QByteArray &parameterFile);

// The panel's commands join the history as lines of plain text (UTF-8), a file a month:
// "befehle-2026-12.txt".
QString commandHistoryFileName(const QDate &day);

// Appends the line to the file of the month of `when`, in the history folder (made when
// missing), in one piece: lines of programs appending at once never mix. Throws Failure when
// it cannot be written.
void appendCommandHistoryLine(const QString &line, const QDateTime &when);

// Removes the history files dated more than a year before `now`, a month's command file once
// its last day is. Other files in the folder stay; a file that cannot be removed stays until
// the next start.
void pruneHistory(const QDateTime &now);

} // namespace tarvik
