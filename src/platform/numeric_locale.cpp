// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numeric_locale.h"

#include <clocale>

namespace tarvik {

void useCNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace tarvik
