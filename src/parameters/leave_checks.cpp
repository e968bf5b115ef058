// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/leave_checks.h"

#include "common/numbers.h"

namespace tarvik {

std::optional<QString> leaveCheckFailure(const Parameter &parameter, const QString &text,
                                         const QString &minimumText) {
    switch (parameter.check) {
    // The text must be a number whose leading value lies within low to high inclusive. For
    // example, with a range of 0 to 255, "300" fails.
    case LeaveCheck::Range: {
        const double value = leadingNumber(text);
        if (!isNumber(text) || value < parameter.low || value > parameter.high)
            return parameter.checkMessage;
        return std::nullopt;
    }
    // Q must be a number. When F's text holds a whole number, Q must also be strictly above it, so
    // a Q equal to F fails.
    case LeaveCheck::GreaterThanF: {
        const std::optional<double> minimum = wholeNumber(minimumText);
        if (!isNumber(text) || (minimum && leadingNumber(text) <= *minimum))
            return parameter.checkMessage;
        return std::nullopt;
    }
    case LeaveCheck::None:
    case LeaveCheck::NotEditable:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tarvik
