// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Damaged lines of the settings files, INI files the operator may edit: found, passed over, kept.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvik {

class Prompts;

// The program's settings files (the repeater list, the station's settings) are INI files that
// the operator may edit by hand. One damaged line (a stray quote, a line cut short, bytes that
// are no text) would make the file's reader swallow every line behind it, so such a line is
// found first, passed over, and the file kept as it is until the operator changes what it
// holds.

// The number (from 1) of the first line that is no blank line, comment, [section] or
// key=value with its quotes closed and no control character; nothing when every line is one.
std::optional<int> firstDamagedLine(const QByteArray &content);

// The lines that can be read, without the damaged ones.
QByteArray readableLines(const QByteArray &content);

// The first damaged line of a file; nothing for a whole file or none at all.
std::optional<int> damagedLineOf(const QString &file);

// "<file>.bak"
QString backupFile(const QString &file);

// Before a rewrite: keeps the file as it is as <file>.bak, and replaces a damaged one by its
// readable lines, so that the rewrite keeps those. Nothing for a file that does not exist.
// Throws Failure when the copy cannot be made; the file is then left as it is.
void prepareRewrite(const QString &file);

// Says, once for each file in a run of the program, that the file has a damaged line and stays
// as it is: `what` names what it holds ("Die Liste der Relais"), `change` what rewrites it
// ("die Liste ändern").
void reportDamageOnce(Prompts &prompts, const QString &file, int line, const QString &what,
                      const QString &change);
// The text of that report, for a report that tells more at once; nothing when the file's
// damage was told in this run already (it counts as told from now on).
std::optional<QString> damageTextOnce(const QString &file, int line, const QString &what,
                                      const QString &change);

} // namespace tarvik
