// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/send_line.h"

#include "common/blanks.h"
#include "common/windows1252.h"
#include "parameters/parameter_lines.h"
#include "parameters/parameter_table.h"
#include "platform/failure.h"

namespace tarvik {

QByteArray sendLine(const Parameter &parameter, const QString &boxText) {
    const QString value = trimBlanks(boxText);
    // Counted as parameterLine counts them: one character for each the line will hold.
    const qsizetype length = value.toUcs4().size();
    if (parameter.width > 0 && length > parameter.width)
        throw Failure(error::InvalidCall, QStringLiteral("%1: \"%2\" ist länger als %3 Zeichen")
                                              .arg(parameter.box, value)
                                              .arg(parameter.width));
    return toWindows1252(parameterLine(parameter, boxText)) + "\r\n";
}

} // namespace tarvik
