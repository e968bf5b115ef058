// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeaters/repeater_title.h"

namespace tarvik {

QString titleNamingRepeater(const QString &caption, const QString &repeaterName) {
    if (repeaterName.isEmpty())
        return caption;
    const QString word = QStringLiteral("Relais");
    // The word counts only when it stands alone. "Relais 1", "relais" and "RELAIS-Nord" match, but
    // "Relaisstation" does not, because a letter follows the word.
    const bool namedAsRepeater =
        repeaterName.startsWith(word, Qt::CaseInsensitive) &&
        (repeaterName.size() == word.size() || !repeaterName.at(word.size()).isLetter());
    // For example, caption "Bedienfeld" with "Nord" gives "Bedienfeld – Relais Nord", and with
    // "Relais 1" gives "Bedienfeld – Relais 1".
    return caption + (namedAsRepeater ? QStringLiteral(" – ") : QStringLiteral(" – Relais ")) +
           repeaterName;
}

} // namespace tarvik
