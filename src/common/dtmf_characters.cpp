// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/dtmf_characters.h"

#include <QString>

namespace tarvik {

int keyIndex(QChar c) {
    // The characters in the order of their key index.
    static const QString keys = QStringLiteral("1234567890ABCD*#");
    return int(keys.indexOf(c)) + 1;
}

QString dtmfCharactersOf(const QString &text) {
    QString kept;
    for (const QChar c : text)
        if (isDtmfCharacter(c))
            kept.append(c);
    return kept;
}

} // namespace tarvik
