// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The check of a parameter's box as the operator is about to leave it.

#include "parameters/parameter_table.h"

#include <QString>

#include <optional>

namespace tarvik {

// The check made when the operator is about to leave the box of `parameter` holding `text`:
// the message to show when it fails, nothing when the box may be left. `minimumText` is the
// text of the box of parameter F, which Q must exceed; when it is no number there is nothing
// to compare with, and Q then needs only to be a number, so that a bad F never locks the
// operator into Q.
std::optional<QString> leaveCheckFailure(const Parameter &parameter, const QString &text,
                                         const QString &minimumText);

} // namespace tarvik
