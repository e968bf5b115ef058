// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers in texts: the leading number, the whole-number test, the shortest decimal and rounding.

#include <QString>

#include <optional>

namespace tarvik {

// The leading-number rule: the number at the start of a text. Blanks, tabs and line feeds are
// skipped wherever they stand; a sign, digits, a "." with digits and an exponent (E and
// digits) are read; the number ends at the first other character. No number gives 0.
double leadingNumber(const QString &text);
// The same for a value that must be a number: nothing when the text begins with a number beyond
// what a number holds (1e309, 1e-400), where leadingNumber() gives 0.
std::optional<double> leadingNumberWithinRange(const QString &text);

// The number test: with blanks around it ignored, is the whole text a number (sign, digits,
// "." and fraction, exponent)? Its value when it is.
std::optional<double> wholeNumber(const QString &text);
inline bool isNumber(const QString &text) {
    return wholeNumber(text).has_value();
}

// A number as it goes into a box: digits only for a whole number, "-" when negative, "." as
// the decimal separator of a fraction, no blanks.
QString shortestDecimal(double value);

// Rounds to the nearest whole number, halves to the even neighbour. Throws Failure(6,
// overflow) when the result does not fit a 32-bit integer.
int roundHalfEven(double value);

} // namespace tarvik
