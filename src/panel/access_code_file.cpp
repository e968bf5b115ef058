// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/access_code_file.h"

#include "common/blanks.h"
#include "common/error_trap.h"
#include "common/field_reader.h"
#include "common/line_writer.h"
#include "common/text_files.h"

namespace tarvik {

StartupValues fallbackStartupValues() {
    StartupValues values;
    // The fallbacks are texts, as the file would give them; only PTT is a number.
    values.startCharacter = QStringLiteral("*");
    values.accessCodes = {QStringLiteral("6272"), QStringLiteral("6273"), QStringLiteral("6275"),
                          QStringLiteral("6277"), QStringLiteral("3681"), QStringLiteral("3683")};
    values.highspeed = QStringLiteral("0");
    values.pause = QStringLiteral("5");
    values.ptt = 0;
    values.port = QStringLiteral("COM1");
    return values;
}

StartupValues readAccessCodeFile(const QByteArray &bytes, ErrorTrap &trap) {
    FieldReader reader(bytes);
    StartupValues values;
    // Each field is its own trap step: a field that fails is reported, keeps its empty start
    // value, and reading goes on with the next field.
    const auto readText = [&](QString &into) { trap.step([&] { into = reader.readText(); }); };

    // The start character and the six codes are always read; a file of fewer than seven lines
    // gives one reported failure for each missing field.
    readText(values.startCharacter);
    for (QString &code : values.accessCodes)
        readText(code);
    // A file that ends after seven lines leaves highspeed and pause empty; one that ends after
    // nine also leaves PTT at 0 and the port empty.
    if (!reader.atEnd()) {
        readText(values.highspeed);
        readText(values.pause);
    }
    if (!reader.atEnd()) {
        // PTT, unlike highspeed and pause, is read as a whole number, so a line that is not a
        // number fails here.
        trap.step([&] { values.ptt = reader.readWholeNumber(); });
        readText(values.port);
    }
    return values;
}

QByteArray accessCodeFileBytes(const AccessCodeSettings &settings) {
    LineWriter writer;
    // The order matches readAccessCodeFile: one start character, six codes and four further
    // values, eleven lines in all. Texts lose the blanks at their ends; the numbers are written as
    // they stand.
    writer.writeText(trimBlanks(settings.startCharacter));
    for (const QString &code : settings.accessCodes)
        writer.writeText(trimBlanks(code));
    writer.writeNumber(settings.highspeed);
    writer.writeNumber(settings.pause);
    writer.writeNumber(settings.ptt);
    writer.writeText(trimBlanks(settings.port));
    return writer.bytes();
}

void writeAccessCodeFile(const QString &folder, const AccessCodeSettings &settings) {
    replaceFile(writePathAnyCase(kAccessCodeFileName, folder), accessCodeFileBytes(settings));
}

} // namespace tarvik
