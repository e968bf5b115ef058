// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_comparison.h"

#include "common/blanks.h"
#include "common/numbers.h"
#include "parameters/flag_bytes.h"
#include "parameters/parameter_table.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Only parameters stored as numbers get numeric equality; texts, codes and flags are compared as
// text.
bool isNumeric(const Parameter &parameter) {
    return parameter.fileValue == FileValue::Number;
}

// A linear search of the flag byte table; it gives nullptr for any key that is not a flag byte.
const FlagByte *flagByteOf(const QString &key) {
    for (const FlagByte &flagByte : flagBytes())
        if (flagByte.key == key)
            return &flagByte;
    return nullptr;
}

// A flag byte's text as the byte it stands for, or nothing when it is none.
std::optional<int> byteValue(const QString &text) {
    // Accepts only whole values from 0 to 255. For example, "255" gives 255, while "240.4" and
    // "256" give nothing.
    const std::optional<double> value = wholeNumber(text);
    if (!value || *value != std::floor(*value) || *value < 0 || *value > 255)
        return std::nullopt;
    return int(*value);
}

// Trimmed texts that are equal always match. For a numeric parameter, "0800" and "800" both parse
// to 800 and match. When either side is not a number, or the parameter is not numeric, differing
// texts count as different.
bool sameValue(const Parameter &parameter, const QString &before, const QString &after) {
    const QString left = trimBlanks(before);
    const QString right = trimBlanks(after);
    if (left == right)
        return true;
    if (!isNumeric(parameter))
        return false;
    const std::optional<double> leftNumber = wholeNumber(left);
    const std::optional<double> rightNumber = wholeNumber(right);
    return leftNumber && rightNumber && *leftNumber == *rightNumber;
}

// For example, byte 10 (binary 1010) gives "an" for bit 1 and "aus" for bit 2.
QString switchText(int byte, int bit) {
    return (byte >> bit) & 1 ? u"an"_s : u"aus"_s;
}

QString valueText(const std::optional<QString> &value) {
    if (!value)
        return u"fehlt"_s;
    const QString trimmed = trimBlanks(*value);
    return trimmed.isEmpty() ? u"(leer)"_s : trimmed;
}

} // namespace

QList<ParameterDifference> compareParameterSets(const ParameterTexts &before,
                                                const ParameterTexts &after) {
    QList<ParameterDifference> differences;
    // The loop walks the parameter table, so the result follows table order and keys outside the
    // table are never reported.
    for (const Parameter &parameter : parameterTable()) {
        const auto beforeIt = before.constFind(parameter.key);
        const auto afterIt = after.constFind(parameter.key);
        const bool hasBefore = beforeIt != before.constEnd();
        const bool hasAfter = afterIt != after.constEnd();
        if (!hasBefore && !hasAfter)
            continue;
        if (hasBefore && hasAfter) {
            if (sameValue(parameter, *beforeIt, *afterIt))
                continue;
            const std::optional<int> beforeByte = byteValue(*beforeIt);
            const std::optional<int> afterByte = byteValue(*afterIt);
            // XOR marks the changed bits; for example, 5 to 6 gives 3, so bits 0 and 1 are
            // reported. Two texts of the same byte, such as "5" and "05", give XOR 0 and therefore
            // no difference at all.
            if (flagByteOf(parameter.key) && beforeByte && afterByte) {
                for (int bit = 0; bit < 8; ++bit)
                    if (((*beforeByte ^ *afterByte) >> bit) & 1)
                        differences.append({parameter.key, bit, switchText(*beforeByte, bit),
                                            switchText(*afterByte, bit)});
                continue;
            }
        }
        // Reached when a side is missing, or when a value is not a flag byte with both sides as
        // bytes. The result is one whole-value difference with bit -1, and a missing side becomes
        // nothing.
        differences.append({parameter.key, -1,
                            hasBefore ? std::optional<QString>(*beforeIt) : std::nullopt,
                            hasAfter ? std::optional<QString>(*afterIt) : std::nullopt});
    }
    return differences;
}

QString differenceText(const ParameterDifference &difference) {
    // When the key is not in the table, the key itself serves as the caption.
    const Parameter *parameter = findParameter(difference.key);
    const QString name =
        u"%1 (%2)"_s.arg(parameter ? parameter->caption : difference.key, difference.key);
    const FlagByte *flagByte = flagByteOf(difference.key);
    // Bits come only from compareParameterSets, within 0 to 7, and are used to index the flag
    // byte's boxes. The unit is added only to whole-value lines.
    if (flagByte && difference.bit >= 0)
        return u"%1, Bit %2 „%3“: %4 → %5"_s.arg(name)
            .arg(difference.bit)
            .arg(flagByte->boxes[std::size_t(difference.bit)].caption, valueText(difference.before),
                 valueText(difference.after));
    QString text =
        u"%1: %2 → %3"_s.arg(name, valueText(difference.before), valueText(difference.after));
    if (parameter && !parameter->unit.isEmpty())
        text += u' ' + parameter->unit;
    return text;
}

QStringList differenceTexts(const QList<ParameterDifference> &differences) {
    QStringList texts;
    // One text per difference, in the same order.
    for (const ParameterDifference &difference : differences)
        texts.append(differenceText(difference));
    return texts;
}

} // namespace tarvik
