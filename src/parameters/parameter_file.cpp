// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_file.h"

#include "common/blanks.h"
#include "common/field_reader.h"
#include "common/line_writer.h"
#include "common/numbers.h"
#include "common/tagged_field.h"
#include "common/windows1252.h"
#include "parameters/flag_bytes.h"
#include "parameters/parameter_table.h"
#include "parameters/parameter_texts.h"
#include "platform/failure.h"

namespace tarvik {
namespace {

// The parameter that a tag such as "A:" or "K:" names in a file, or nullptr.
const Parameter *parameterOfTag(const QString &tag) {
    // The tag is matched against the first two characters of each parameter's linePrefix, and the
    // first match in table order wins.
    if (tag.isEmpty())
        return nullptr;
    for (const Parameter &parameter : parameterTable())
        if (parameter.linePrefix.left(2) == tag)
            return &parameter;
    return nullptr;
}

// The value passes through boxText for the parameter's box before it becomes the step's text.
ParameterLoadStep setText(const Parameter &parameter, const QString &text) {
    return {ParameterLoadStep::Action::SetText, parameter.key, boxText(parameter, text)};
}

// A failing step carries only the error number; its key and text stay empty.
ParameterLoadStep failed(const Failure &failure) {
    return {ParameterLoadStep::Action::Fail, {}, {}, failure.number()};
}

} // namespace

QByteArray parameterFileBytes(const BoxTextOf &textOf) {
    LineWriter writer;
    for (const QString &line : parameterLines(textOf))
        writer.writeLine(line);
    return writer.bytes();
}

// For example, " werte " becomes "werte.txt", while "A.TXT" is kept as it is.
QString withTxtEnding(const QString &chosenName) {
    const QString name = trimBlanks(chosenName);
    return name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ? name
                                                                     : name + QLatin1String(".txt");
}

QList<ParameterLoadStep> parameterLoadSteps(const QByteArray &windows1252Bytes) {
    QList<ParameterLoadStep> steps;
    FieldReader reader(windows1252Bytes);
    while (!reader.atEnd()) {
        const QString field = trimBlanks(reader.readText());
        const Parameter *parameter = parameterOfTag(fieldTag(field));
        // Fields that are untagged or carry an unknown tag are skipped without any step.
        if (!parameter)
            continue;
        // The value starts after the two-character tag, such as "X:".
        const QString value = field.mid(2);
        switch (parameter->fileValue) {
        case FileValue::Number:
            // The leading number is written in its shortest form; for example, "0800" gives "800"
            // and text with no number gives "0".
            steps.append(setText(*parameter, shortestDecimal(leadingNumber(value))));
            break;
        case FileValue::Text:
        case FileValue::Character:
            steps.append(
                setText(*parameter, windows1252Capitals(value.left(parameter->fileLength))));
            break;
        // The code text is taken from the next field, which is consumed here and so is never
        // parsed as a tag itself. When the file ends first, a Fail step is added and the loop then
        // stops at atEnd.
        case FileValue::Code: {
            // "K:1" to "K:6" name K1 to K6; any other number names nothing.
            const Parameter *code = findParameter(QLatin1Char('K') + value.left(1));
            if (!code)
                break;
            try {
                steps.append(setText(*code, trimBlanks(reader.readText()).left(code->fileLength)));
            } catch (const Failure &failure) {
                steps.append(failed(failure));
            }
            break;
        }
        case FileValue::Flag: {
            // The value box gets the number first. Then the number is rounded half to even to form
            // the bits; for example, "X:12.5" shows 12.5 and sets the bits of 12.
            const QString number = shortestDecimal(leadingNumber(value));
            steps.append(setText(*parameter, number));
            try {
                const QString bits = decimal_to_bin(roundHalfEven(leadingNumber(number)));
                steps.append({ParameterLoadStep::Action::FollowBits, parameter->key, bits});
            } catch (const Failure &failure) {
                steps.append(failed(failure));
                // A value that is no byte changes no switch of the repeater.
                steps.append({ParameterLoadStep::Action::KeepBoxes, parameter->key, {}});
            }
            break;
        }
        }
    }
    return steps;
}

} // namespace tarvik
