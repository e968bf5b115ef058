// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numbers.h"

#include "common/blanks.h"
#include "platform/failure.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace tarvik {
namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads sign, digits, fraction and exponent from the front of `s`; the number's text and how
// many characters it took (0 when there is no number).
qsizetype scanNumber(const QString &s, QString &number) {
    qsizetype i = 0;
    number.clear();
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        number += s[i++];
    qsizetype digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        number += s[i++];
        ++digits;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        qsizetype fraction = 0;
        qsizetype j = i + 1;
        while (j < s.size() && isDigit(s[j]))
            ++fraction, ++j;
        if (fraction > 0 || digits > 0) {
            number += s.mid(i, j - i);
            digits += fraction;
            i = j;
        }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < s.size() && isDigit(s[j]))
            ++j;
        if (j > expStart) {
            number += s.mid(i, j - i);
            i = j;
        }
    }
    return i;
}

// The number's value; nothing when it lies beyond what a double holds, either way.
std::optional<double> toDouble(const QString &number) {
    bool ok = false;
    const double v = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

double leadingNumber(const QString &text) {
    return leadingNumberWithinRange(text).value_or(0.0);
}

std::optional<double> leadingNumberWithinRange(const QString &text) {
    QString packed;
    packed.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            packed += c;
    QString number;
    return scanNumber(packed, number) > 0 ? toDouble(number) : 0.0;
}

std::optional<double> wholeNumber(const QString &text) {
    const QString core = trimBlanks(text);
    QString number;
    if (core.isEmpty() || scanNumber(core, number) != core.size())
        return std::nullopt;
    return toDouble(number).value_or(0.0);
}

QString shortestDecimal(double value) {
    if (value == 0.0)
        return QStringLiteral("0");
    // A whole number of any size is its digits: 1e+20 in a box would go to the controller so.
    if (std::isfinite(value) && std::trunc(value) == value)
        return QString::number(value, 'f', 0);
    // Fifteen significant digits, what a double holds exactly: 0.07 times ten shows as 0.7,
    // not as the 0.7000000000000001 it is in binary.
    return QString::number(value, 'g', 15);
}

int roundHalfEven(double value) {
    const double rounded = std::nearbyint(value); // the default rounding mode: half to even
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw Failure(error::Overflow);
    return static_cast<int>(rounded);
}

} // namespace tarvik
