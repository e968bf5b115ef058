// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the panel's controls take: the boxes' lengths and the values of Highspeed, pause and PTT.

#include <QString>

namespace tarvik {

// What the panel's controls take: the boxes' maximum lengths and the values of Highspeed,
// pause and PTT.
inline constexpr int kStartCharacterLength = 1;
inline constexpr int kAccessCodeLength = 4;
inline constexpr int kPauseMinimum = 1;
inline constexpr int kPauseMaximum = 10;

// A value of the check box `boxName` (Highspeed, PTT): 0 not ticked, 1 ticked, 2 greyed.
// Any other throws Failure(380).
void checkCheckBoxValue(const QString &boxName, int value);

// A value of the scroll bar `pause`, 1 to 10. Any other throws Failure(380).
void checkPauseValue(int value);

} // namespace tarvik
