// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The repeater a start of the windows works for: by --relais, from the menu, or none.

#include "repeaters/repeaters.h"

#include <optional>

namespace tarvik {

// The repeater a start of the windows works for, and the list as the start leaves it.
struct RepeaterChoice {
    RepeaterList list;
    std::optional<Repeater> repeater; // none: the working folder, as before repeaters
};

// - `requested` (--relais NAME): that repeater, which becomes the last used; a name the list
//   does not hold throws RepeaterRefusal, naming those it holds.
// - a start from the menu: the repeater used last, else the first; a first start makes the
//   data folder the first repeater.
// - otherwise (a terminal without --relais): none.
RepeaterChoice repeaterForStart(RepeaterList list, const QString &requested, bool fromMenu,
                                const QString &dataFolder);

// The repeater of --relais NAME for tarvik16-ctl, which changes no list. Throws
// RepeaterRefusal like repeaterForStart.
Repeater requestedRepeater(const RepeaterList &list, const QString &requested);

} // namespace tarvik
