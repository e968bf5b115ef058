#pragma once

#include <QChar>

namespace tarvik {

// The key index of a DTMF character, 1 to 16: "1" to "9" are 1 to 9, "0" is 10, "A" to "D"
// are 11 to 14, "*" is 15, "#" is 16. Any other character (lower case included) gives 0.
int keyIndex(QChar c);

// The two frequencies of a key of the standard DTMF keypad, in hertz.
struct KeyFrequencies {
    int lowHz;
    int highHz;
};

// keyIndex is 1 to 16.
KeyFrequencies keyFrequencies(int keyIndex);

} // namespace tarvik
