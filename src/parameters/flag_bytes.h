// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two flag bytes of the parameter set and their eight switches each, as bit texts and boxes.

#include <QRgb>
#include <QString>

#include <array>

namespace tarvik {

// The eight switches of a flag byte; element i is the box of value 1 << i. The boxes of a
// byte are always set in this order, the box of value 1 first and that of value 128 last.
using FlagStates = std::array<bool, 8>;

// A byte value as its bit text: eight characters "0" or "1", the bit of value 128 first.
// A value outside 0 to 255 does not fit a byte: throws Failure(6, overflow).
QString decimal_to_bin(int value);

// The states a bit text gives the boxes: the box of value 1 follows position 8 (counted from
// 1 on the left), the box of value 128 position 1. Only "1" checks a box; a position beyond
// the end of the text, or any other character there, clears it.
FlagStates bitTextStates(const QString &bits);

// The byte's value: the sum of the values of its checked boxes.
int flagByteValue(const FlagStates &states);

struct FlagBox {
    int value;
    QString caption;
};

struct FlagByte {
    int number;       // 1 or 2
    QString key;      // the parameter it is: "X" or "Y"
    QString valueBox; // the box that shows its decimal value
    QString frame;
    QString caption;
    QRgb colour; // of the frame, its boxes and the value box
    bool defaultChecked;
    std::array<FlagBox, 8> boxes; // element i is the box of value 1 << i

    // "flag1_1" ... "flag2_128"
    QString boxName(int bit) const;
};

const std::array<FlagByte, 2> &flagBytes();

} // namespace tarvik
