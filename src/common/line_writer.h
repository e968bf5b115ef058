// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes the program's text files line by line: Windows-1252 with CR LF.

#include <QByteArray>
#include <QString>

namespace tarvik {

// Writes a text file line by line, as every file of the program is written: each value, then
// CR LF, in Windows-1252.
class LineWriter {
  public:
    // A text value exactly as it is; in double quotes (a quote inside doubled) only where the
    // field reader would otherwise cut it at a comma or drop its leading blanks.
    void writeText(const QString &value);
    void writeNumber(long long value);
    // A line composed by the caller, written exactly, never quoted.
    void writeLine(const QString &line);

    const QByteArray &bytes() const { return bytes_; }

  private:
    QByteArray bytes_;
};

} // namespace tarvik
