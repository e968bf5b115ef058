// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spoken_text.h"

#include <QRegularExpression>

namespace tarvik {

QString spokenCaption(const QString &caption) {
    // Joins only before a small letter: "Versions- abfrage" becomes "Versionsabfrage", while "Ton-
    // Ausgabe" keeps its hyphen.
    static const QRegularExpression brokenWord(QStringLiteral("(\\w)- +(\\p{Ll})"));
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    // Trimming comes first, so that leading and trailing runs of blanks vanish rather than shrink
    // to one.
    QString spoken = caption.trimmed();
    spoken.replace(brokenWord, QStringLiteral("\\1\\2"));
    spoken.replace(blanks, QStringLiteral(" "));
    return spoken;
}

QString spokenUnit(const QString &unit) {
    const QString plain = unit.trimmed();
    // Both brackets are needed: "[Hz" stays as it is, and "[]" gives the empty text.
    if (plain.startsWith(QLatin1Char('[')) && plain.endsWith(QLatin1Char(']')))
        return plain.mid(1, plain.size() - 2);
    return plain;
}

} // namespace tarvik
