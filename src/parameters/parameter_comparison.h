// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The values that differ between two parameter sets, and their texts.

#include "parameters/parameter_texts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik {

// One value that differs between two parameter sets. A flag byte whose two values are both
// bytes differs switch by switch: one difference for each of its boxes that changes, with the
// texts "an" and "aus".
struct ParameterDifference {
    QString key;                   // "A", "K1", "X"
    int bit = -1;                  // a flag byte's box by its bit (0: value 1); -1 the value
    std::optional<QString> before; // nothing when that set lacks the key
    std::optional<QString> after;
    bool operator==(const ParameterDifference &) const = default;
};

// What differs from `before` to `after`, in the order of the parameter table (a flag byte's
// boxes from the value 1 up). Values are compared as the send puts them on the line, blanks
// at their ends not counting; two numbers of a numeric parameter count as equal when their
// values are ("0800" and "800"). A key that one set lacks and the other holds differs; a key
// both lack does not.
QList<ParameterDifference> compareParameterSets(const ParameterTexts &before,
                                                const ParameterTexts &after);

// One difference as the operator reads it, with the parameter's caption, both values and its
// unit: "Tonhöhe (A): 800 → 1200 [Hz]", "Flagbyte 1 (X), Bit 3 „DTMF-Öffnung“: an → aus". A
// missing value reads "fehlt", an empty one "(leer)".
QString differenceText(const ParameterDifference &difference);
QStringList differenceTexts(const QList<ParameterDifference> &differences);

} // namespace tarvik
