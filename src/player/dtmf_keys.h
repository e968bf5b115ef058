// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two frequencies of each key of the DTMF keypad.

#include "common/dtmf_characters.h"

namespace tarvik {

// The two frequencies of a key of the standard DTMF keypad, in hertz.
struct KeyFrequencies {
    int lowHz;
    int highHz;
};

// index is a key index, 1 to 16.
KeyFrequencies keyFrequencies(int index);

} // namespace tarvik
