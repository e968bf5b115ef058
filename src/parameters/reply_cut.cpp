// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/reply_cut.h"

#include "common/numbers.h"
#include "parameters/flag_bytes.h"
#include "parameters/parameter_table.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvik {
namespace {

QString cutOf(const QString &reply, qsizetype start, const Parameter &parameter) {
    qsizetype end = start;
    while (end < reply.size() && reply[end] != QLatin1Char('\r') && reply[end] != QLatin1Char('\n'))
        ++end;
    if (parameter.replyLength > 0)
        end = std::min(end, start + parameter.replyLength);
    return reply.mid(start, end - start);
}

// The box text of a cut; nothing when a number field holds a number beyond what a number holds.
std::optional<QString> boxTextOf(const Parameter &parameter, const QString &cut) {
    std::optional<double> number;
    switch (parameter.replyValue) {
    case ReplyValue::Number:
        number = leadingNumberWithinRange(cut);
        break;
    case ReplyValue::NumberTimesTen:
        number = leadingNumberWithinRange(cut);
        if (number)
            *number *= 10;
        break;
    case ReplyValue::Text:
    case ReplyValue::BitText:
        return cut;
    }
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return shortestDecimal(*number);
}

// Where the value of `key` begins: behind its first occurrence at the start of a line (the
// reply's start, or after CR or LF), so that a text value holding another key's text does not
// stand for that key; where no line begins with the key, behind its first occurrence anywhere,
// so that a controller putting several entries on one line is still read whole. -1 when the
// reply lacks the key.
qsizetype valueStart(const QString &reply, const QString &key) {
    const qsizetype first = reply.indexOf(key);
    for (qsizetype at = first; at >= 0; at = reply.indexOf(key, at + 1))
        if (at == 0 || reply[at - 1] == QLatin1Char('\r') || reply[at - 1] == QLatin1Char('\n'))
            return at + key.size();
    return first < 0 ? -1 : first + key.size();
}

} // namespace

const ReplyField *ReplyValues::field(const QString &key) const {
    for (const ReplyField &candidate : found)
        if (candidate.parameter->key == key)
            return &candidate;
    return nullptr;
}

ReplyValues cutReply(const QString &reply) {
    ReplyValues values;
    for (const Parameter &parameter : parameterTable()) {
        const qsizetype start = valueStart(reply, parameter.replyKey);
        const QString cut = start < 0 ? QString() : cutOf(reply, start, parameter);
        const std::optional<QString> boxText = start < 0 ? std::nullopt : boxTextOf(parameter, cut);
        if (!boxText) {
            values.missingKeys.append(parameter.key);
            continue;
        }
        values.found.push_back({&parameter, cut, *boxText});
    }
    return values;
}

QString missingKeysMessage(const QStringList &missingKeys) {
    return QStringLiteral("Daten aus Tarvik unvollständig ausgelesen! In der Antwort fehlen: %1. "
                          "Diese Werte sind unverändert geblieben.")
        .arg(missingKeys.join(QStringLiteral(", ")));
}

ParameterTexts parameterTextsFromReply(const ReplyValues &values) {
    ParameterTexts texts;
    for (const ReplyField &field : values.found) {
        const Parameter &parameter = *field.parameter;
        texts.insert(parameter.key, parameter.replyValue == ReplyValue::BitText
                                        ? QString::number(flagByteValue(bitTextStates(field.cut)))
                                        : boxText(parameter, field.boxText));
    }
    return texts;
}

} // namespace tarvik
