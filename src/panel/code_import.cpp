// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/code_import.h"

#include "common/blanks.h"
#include "common/field_reader.h"
#include "common/tagged_field.h"
#include "platform/failure.h"

namespace tarvik {

QList<CodeImportStep> codeImportSteps(const QByteArray &windows1252Bytes) {
    QList<CodeImportStep> steps;
    FieldReader reader(windows1252Bytes);
    while (!reader.atEnd()) {
        // Blanks are trimmed before the tag is taken, so " N:*" counts as tagged.
        const QString field = trimBlanks(reader.readText());
        const QString tag = fieldTag(field);
        if (tag == QLatin1String("N:")) {
            // The third character with blanks removed: "N:" alone or "N: " gives an empty start
            // character.
            steps.append({0, field.mid(2, 1).remove(QLatin1Char(' '))});
            continue;
        }
        // A field of two characters gives a null QChar, which fails the range check, so a bare
        // "K:" is skipped.
        const QChar number = field.size() > 2 ? field[2] : QChar();
        if (tag != QLatin1String("K:") || number < QLatin1Char('1') || number > QLatin1Char('6'))
            continue;
        try {
            // The code is the next field, read here, so it is never itself taken for a tag; only
            // its first four characters, trimmed, are kept.
            steps.append({number.digitValue(), trimBlanks(reader.readText()).left(4)});
        } catch (const Failure &failure) {
            // A failed read becomes a step with group 0 and an error number; a consumer must check
            // `error` first, or it would set an empty start character.
            steps.append({0, {}, failure.number()});
        }
    }
    return steps;
}

} // namespace tarvik
