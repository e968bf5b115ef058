// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Window titles that name the repeater the window works for.

#include <QString>

namespace tarvik {

// A window's title naming the repeater it works for: its caption, then " – Relais " and the
// name; a name that itself begins with the word "Relais" ("Relais 1") follows the dash alone,
// so the word is not doubled. No name: the caption alone.
QString titleNamingRepeater(const QString &caption, const QString &repeaterName);

} // namespace tarvik
