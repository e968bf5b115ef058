#include "common/tagged_field.h"

namespace tarvik {

QString fieldTag(const QString &trimmedField) {
    if (trimmedField.size() < 2 || trimmedField[1] != QLatin1Char(':'))
        return {};
    return trimmedField.left(2).toUpper();
}

} // namespace tarvik
