// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Trims the blanks (the space character only) at both ends of a text.

#include <QString>

namespace tarvik {

// Removes blanks (the space character only) at both ends; tabs, CR and LF stay.
QString trimBlanks(const QString &text);

} // namespace tarvik
