// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_texts.h"

#include "parameters/parameter_table.h"

namespace tarvik {

QString boxText(const Parameter &parameter, const QString &text) {
    // A maxLength of 0 leaves the text whole; for B, whose maximum is 3, "12345" becomes "123".
    return parameter.maxLength > 0 ? text.left(parameter.maxLength) : text;
}

ParameterTexts defaultParameterTexts() {
    ParameterTexts texts;
    for (const Parameter &parameter : parameterTable())
        texts.insert(parameter.key, parameter.defaultText);
    return texts;
}

} // namespace tarvik
