// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own files on disk: found in any letter case, read whole, replaced or made new.

#include <QByteArray>
#include <QString>

namespace tarvik {

// The program's own files are found whatever the letter case of their name on disk.
// The path of the existing file in `folder` whose name equals `name` in any case (an exact
// match first), or the empty text when there is none.
QString findFileAnyCase(const QString &name, const QString &folder);
// Where a write of `name` in `folder` goes: the existing file whatever its case, else `name`.
QString writePathAnyCase(const QString &name, const QString &folder);

// Makes the folder, with the folders above it, when it does not exist; throws
// Failure(PathNotFound) when it cannot be made.
void makeFolder(const QString &path);

// Reads a whole file; throws Failure (53 no file, 76 no folder, 70 no permission, 75 other)
// with the path and the system's reason.
QByteArray readWholeFile(const QString &path);

// Replaces the file with `bytes` through a temporary file beside it, so that a failed write
// leaves the old file as it was. Where the folder takes no new file but the file may be
// written, the file is rewritten in place, after the checks that can be made beforehand
// (write protection, free space). Throws Failure like readWholeFile, 61 when the disk is
// full, 57 when it did not take the bytes for another reason.
void replaceFile(const QString &path, const QByteArray &bytes);

// Makes a new file holding `bytes`, never replacing one: false, with nothing changed, when a
// file of that name exists, even one another process made a moment before. A write that fails
// takes the partial file away again. Throws Failure like replaceFile.
bool writeNewFile(const QString &path, const QByteArray &bytes);

} // namespace tarvik
