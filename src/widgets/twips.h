// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Twips, the unit of the windows' places and sizes, in pixels.

#include <QRect>

namespace tarvik {

// The windows' places and sizes are given in twips (1440 per inch). At 96 dpi one logical pixel
// is 15 twips; Qt scales logical pixels for high-dpi screens.
constexpr int twipsToPixels(int twips) {
    return (twips + 7) / 15;
}

// Both edges are converted, so that controls that touch in twips touch on the screen.
inline QRect twipsRect(int left, int top, int width, int height) {
    const int x = twipsToPixels(left);
    const int y = twipsToPixels(top);
    return QRect(x, y, twipsToPixels(left + width) - x, twipsToPixels(top + height) - y);
}

} // namespace tarvik
