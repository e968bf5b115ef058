/*
 * Turns captions and unit labels into text a screen reader can speak. spokenCaption cleans a
 * button caption with two regular expressions, and unitDescription joins a unit stripped of its
 * brackets with a tooltip.
 */
#include "common/spoken_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarvik {

QString spokenCaption(const QString &caption) {
    static const QRegularExpression brokenWord(QStringLiteral("(\\w)- +(\\p{Ll})"));
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QString spoken = caption.trimmed();
    // Broken words are joined before runs of blanks collapse, and " +" takes every blank after the
    // hyphen, so "Versions-   abfrage" becomes "Versionsabfrage".
    spoken.replace(brokenWord, QStringLiteral("\\1\\2"));
    spoken.replace(blanks, QStringLiteral(" "));
    return spoken;
}

QString unitDescription(const QString &unit, const QString &tooltip) {
    QString plainUnit = unit.trimmed();
    // Only a unit bracketed at both ends loses its brackets; "[Hz" stays as written.
    if (plainUnit.startsWith(QLatin1Char('[')) && plainUnit.endsWith(QLatin1Char(']')))
        plainUnit = plainUnit.mid(1, plainUnit.size() - 2);
    QStringList parts;
    // Empty parts are skipped, so with no unit the tooltip stands alone, without a comma.
    for (const QString &part : {plainUnit, tooltip.trimmed()})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(", "));
}

} // namespace tarvik
