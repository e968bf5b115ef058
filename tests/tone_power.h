// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The level of a frequency in sampled sound, in dB of full scale.

#include <QList>

#include <cmath>
#include <numbers>

// Peak of the sine at hz in the values (full scale 1.0), in dB of full scale: Goertzel over a
// Hann window, so that the neighbouring keypad frequencies do not leak into each other.
inline double dbfsAt(const QList<double> &values, int sampleRate, int hz) {
    const qsizetype n = values.size();
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / sampleRate);
    double s1 = 0, s2 = 0, windowSum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        windowSum += w;
        const double s0 = w * values[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 20 * std::log10(2.0 * std::sqrt(power) / windowSum);
}
