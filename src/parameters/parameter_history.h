#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tarvik {

class Prompts;

// Every successful read and send leaves a dated parameter file in the operator's data folder,
// so that the set a send overwrote, or what went out, can be found and sent again.
enum class HistoryEntry { Read, Sent };

// <data folder>/history
QString historyFolder();

// The file's name for an operation at `when` (local time):
// "2026-12-24T18-00-00-gelesen.txt" or "...-gesendet.txt".
QString historyFileName(HistoryEntry entry, const QDateTime &when);

// Writes the parameter file into the history folder (made when missing) as every save writes,
// never over an earlier one: a second one in the same second gets "-2" and so on before
// ".txt". Returns its path; throws Failure like replaceFile.
QString writeHistoryFile(HistoryEntry entry, const QByteArray &parameterFile,
                         const QDateTime &when);

// Keeps the set now; a failure is reported once ("Fehler im Modul Verlauf " and the number,
// the reason on a second line) and changes nothing of the operation it belongs to.
void keepInHistory(Prompts &prompts, HistoryEntry entry, const QByteArray &parameterFile);

// Removes the history files dated more than a year before `now`. Other files in the folder
// stay; a file that cannot be removed stays until the next start.
void pruneHistory(const QDateTime &now);

} // namespace tarvik
