// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The failure an action throws, for tests to compare.

#include "platform/failure.h"

#include <QString>

#include <functional>

// The failure an action throws; number 0 when it throws none, so that a comparison of the
// number or reason shows the missing failure.
inline tarvik::Failure failureOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const tarvik::Failure &failure) {
        return failure;
    }
    return tarvik::Failure(0, QStringLiteral("no failure"));
}
