#pragma once

namespace tarvik {

// The windows' designs are measured in twips; on screen 15 twips make one logical pixel.
// Positions and sizes only, never negative.
constexpr int twips(int t) {
    return (t + 7) / 15;
}

} // namespace tarvik
