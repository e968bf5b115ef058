// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/tagged_field.h"

#include "common/windows1252.h"

namespace tarvik {

// "a:800;" gives "A:"; "a" or "ab:" gives the empty text, since the colon must come second.
QString fieldTag(const QString &trimmedField) {
    if (trimmedField.size() < 2 || trimmedField[1] != QLatin1Char(':'))
        return {};
    return windows1252Capitals(trimmedField.left(2));
}

} // namespace tarvik
