#include "parameters/reply_cut.h"

#include "common/numbers.h"
#include "parameters/flag_bytes.h"
#include "parameters/parameter_table.h"

namespace tarvik {
namespace {

QString cutOf(const QString &reply, const Parameter &parameter, int commonLength) {
    const qsizetype key = reply.indexOf(parameter.replyKey);
    // A missing key counts as found at position 0, counted from 1: one before the first
    // character.
    const qsizetype start = (key < 0 ? -1 : key) + parameter.replyKey.size();
    const QString cut = reply.mid(start, parameter.replyLength.of(commonLength));
    for (qsizetype i = 0; i < cut.size(); ++i)
        if (cut[i] == QLatin1Char('\r') || cut[i] == QLatin1Char('\n'))
            return cut.left(i);
    return cut;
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

std::array<ReplyField, 26> cutReply(const QString &reply) {
    const int commonLength = int(reply.indexOf(QLatin1Char('\r')) + 1);
    std::array<ReplyField, 26> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Parameter &parameter = parameterTable()[i];
        const QString cut = cutOf(reply, parameter, commonLength);
        fields[i] = {&parameter, cut, boxTextOf(parameter, cut)};
    }
    return fields;
}

ParameterTexts parameterTextsFromReply(const QString &reply) {
    ParameterTexts texts;
    for (const ReplyField &field : cutReply(reply)) {
        const Parameter &parameter = *field.parameter;
        texts.insert(parameter.key, parameter.replyValue == ReplyValue::BitText
                                        ? QString::number(flagByteValue(bitTextStates(field.cut)))
                                        : boxText(parameter, field.boxText));
    }
    return texts;
}

} // namespace tarvik
