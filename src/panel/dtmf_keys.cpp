#include "panel/dtmf_keys.h"

#include <QString>

#include <array>
#include <cassert>

namespace tarvik {

namespace {

// Characters in the order of their key index.
const QString kKeys = QStringLiteral("1234567890ABCD*#");

// The keypad, row by row: low-group frequency by row, high-group frequency by column.
//   1 2 3 A    697 Hz
//   4 5 6 B    770 Hz
//   7 8 9 C    852 Hz
//   * 0 # D    941 Hz
// 1209 1336 1477 1633 Hz
constexpr std::array<int, 4> kRowHz{697, 770, 852, 941};
constexpr std::array<int, 4> kColumnHz{1209, 1336, 1477, 1633};
const QString kKeypad = QStringLiteral("123A456B789C*0#D");

} // namespace

int keyIndex(QChar c) {
    return int(kKeys.indexOf(c)) + 1;
}

KeyFrequencies keyFrequencies(int keyIndex) {
    assert(keyIndex >= 1 && keyIndex <= 16);
    const int place = int(kKeypad.indexOf(kKeys[keyIndex - 1]));
    return {kRowHz[place / 4], kColumnHz[place % 4]};
}

} // namespace tarvik
