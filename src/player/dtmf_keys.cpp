// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/dtmf_keys.h"

#include <QString>

#include <array>
#include <cassert>

namespace tarvik {

namespace {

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

KeyFrequencies keyFrequencies(int index) {
    assert(index >= 1 && index <= 16);
    int place = 0;
    while (keyIndex(kKeypad[place]) != index)
        ++place;
    return {kRowHz[place / 4], kColumnHz[place % 4]};
}

} // namespace tarvik
