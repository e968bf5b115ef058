// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panel_values.h"

#include "platform/failure.h"

namespace tarvik {

// Accepts exactly 0, 1 and 2, the values setCheckBoxValue maps to box states; the box name only
// fills the message, as in "PTT nimmt den Wert 3 nicht an".
void checkCheckBoxValue(const QString &boxName, int value) {
    if (value < 0 || value > 2)
        throw Failure(
            error::InvalidPropertyValue,
            QStringLiteral("%1 nimmt den Wert %2 nicht an (0, 1 oder 2)").arg(boxName).arg(value));
}

// The bounds match the pause scroll bar's range, so a value that passes here is never clamped by
// the bar.
void checkPauseValue(int value) {
    if (value < kPauseMinimum || value > kPauseMaximum)
        throw Failure(error::InvalidPropertyValue,
                      QStringLiteral("pause nimmt den Wert %1 nicht an (1 bis 10)").arg(value));
}

} // namespace tarvik
