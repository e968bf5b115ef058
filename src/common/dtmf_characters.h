// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The DTMF characters: which characters a keypad sends, and the key index of each.

#include <QChar>
#include <QString>

namespace tarvik {

// The key index of a DTMF character, 1 to 16: "1" to "9" are 1 to 9, "0" is 10, "A" to "D"
// are 11 to 14, "*" is 15, "#" is 16. Any other character (lower case included) gives 0.
int keyIndex(QChar c);

// "0" to "9", "A" to "D", "*" and "#": the characters a DTMF keypad sends.
inline bool isDtmfCharacter(QChar c) {
    return keyIndex(c) != 0;
}

// What typing `text` into a box with the key filter leaves: its DTMF characters, in order.
QString dtmfCharactersOf(const QString &text);

} // namespace tarvik
