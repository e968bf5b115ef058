#include "parameters/reply_cut.h"

#include "common/numbers.h"
#include "parameters/flag_bytes.h"
#include "parameters/parameter_table.h"

#include <algorithm>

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

QString boxTextOf(const Parameter &parameter, const QString &cut) {
    switch (parameter.replyValue) {
    case ReplyValue::Number:
        return shortestDecimal(leadingNumber(cut));
    case ReplyValue::NumberTimesTen:
        return shortestDecimal(leadingNumber(cut) * 10);
    case ReplyValue::Text:
    case ReplyValue::BitText:
        break;
    }
    return cut;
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
        const qsizetype key = reply.indexOf(parameter.replyKey);
        if (key < 0) {
            values.missingKeys.append(parameter.key);
            continue;
        }
        const QString cut = cutOf(reply, key + parameter.replyKey.size(), parameter);
        values.found.push_back({&parameter, cut, boxTextOf(parameter, cut)});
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
