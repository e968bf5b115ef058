// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records every failure a keyer tells.

#include "platform/keyer.h"

#include <QList>

// Every failure a keyer tells through failed(), in order.
class KeyerFailures {
  public:
    explicit KeyerFailures(tarvik::Keyer &keyer) {
        QObject::connect(&keyer, &tarvik::Keyer::failed,
                         [this](const tarvik::Failure &failure) { failures.append(failure); });
    }
    qsizetype count() const { return failures.size(); }
    QList<tarvik::Failure> failures;
};
