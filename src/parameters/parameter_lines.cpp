// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_lines.h"

#include "common/blanks.h"
#include "parameters/parameter_table.h"

#include <algorithm>

namespace tarvik {

QString parameterLine(const Parameter &parameter, const QString &boxText) {
    const QString value = trimBlanks(boxText);
    // Counted in characters, as they stand in the file: a character beyond the Basic
    // Multilingual Plane is one character, though Qt holds it as two.
    const qsizetype length = value.toUcs4().size();
    const QString fill(std::max<qsizetype>(parameter.width - length, 0), QLatin1Char(' '));
    return parameter.linePrefix + value + fill + QLatin1Char(';');
}

QStringList parameterLines(const BoxTextOf &textOf) {
    QStringList lines;
    for (const Parameter &parameter : parameterTable())
        lines.append(parameterLine(parameter, textOf(parameter.key)));
    return lines;
}

} // namespace tarvik
