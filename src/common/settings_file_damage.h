// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Damaged lines of the settings files, INI files the operator may edit: found, passed over, named.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarvik {

class Prompts;

// The program's settings files (the repeater list, the station's settings) are INI files that
// the operator may edit by hand. One damaged line (a stray quote, a line cut short, bytes that
// are no text) would make the file's reader swallow every line behind it, so each line is
// checked first and only the whole ones reach the reader: a damaged line costs only itself.

// A line that is no blank line, comment, [section] or key=value with its quotes closed and no
// control character; or a line under a damaged [section], whose section is in doubt.
struct DamagedLine {
    int number = 0; // from 1
    QString key;    // the key it would set, "station/sound"; empty when it names none
    QString value;  // what stands behind "=", as written
    bool operator==(const DamagedLine &) const = default;
};

// The damaged lines, in the order of the file.
QList<DamagedLine> damagedLines(const QByteArray &content);

// Their numbers.
QList<int> damagedLineNumbers(const QByteArray &content);

// The lines that can be read, without the damaged ones.
QByteArray readableLines(const QByteArray &content);

// The damaged lines' numbers of a file; none for a whole file or none at all.
QList<int> damagedLinesOf(const QString &file);

// "Zeile 13" or "Zeilen 13, 15 und 20"
QString linesText(const QList<int> &lines);

// "<file>.bak"
QString backupFile(const QString &file);

// Before a rewrite: keeps the file as it is as <file>.bak, and replaces a damaged one by its
// readable lines, so that the rewrite keeps those. Nothing for a file that does not exist.
// Throws Failure when the copy cannot be made; the file is then left as it is.
void prepareRewrite(const QString &file);

// Says, once for each file in a run of the program, that the file has damaged lines, naming
// each: `what` names what it holds ("Die Liste der Relais"), `rule` what becomes of the file.
void reportDamageOnce(Prompts &prompts, const QString &file, const QList<int> &lines,
                      const QString &what, const QString &rule);
// The text of that report, for a report that tells more at once; nothing when the file has no
// damaged line or its damage was told in this run already (it counts as told from now on).
std::optional<QString> damageTextOnce(const QString &file, const QList<int> &lines,
                                      const QString &what, const QString &rule);

} // namespace tarvik
