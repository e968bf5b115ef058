// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/line_writer.h"

#include "common/windows1252.h"

namespace tarvik {

// Quotes only where reading back would change the value: a comma would split it, a leading blank
// would be skipped, and a leading quote would open a quoted field. So a,b is written "a,b".
void LineWriter::writeText(const QString &value) {
    const bool needsQuotes = value.contains(QLatin1Char(',')) ||
                             value.startsWith(QLatin1Char(' ')) ||
                             value.startsWith(QLatin1Char('"'));
    if (!needsQuotes) {
        writeLine(value);
        return;
    }
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    writeLine(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

void LineWriter::writeNumber(long long value) {
    writeLine(QString::number(value));
}

// Every line ends in CR LF, the last one included.
void LineWriter::writeLine(const QString &line) {
    bytes_ += toWindows1252(line);
    bytes_ += "\r\n";
}

} // namespace tarvik
