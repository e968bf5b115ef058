// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeaters/repeater_choice.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tarvik {

// Looks the name up case-insensitively through RepeaterList::find and returns a copy. The refusal
// for an empty list points to the panel's menu instead of listing no names.
Repeater requestedRepeater(const RepeaterList &list, const QString &requested) {
    if (const Repeater *repeater = list.find(requested))
        return *repeater;
    if (list.repeaters.isEmpty())
        throw RepeaterRefusal(u"Ein Relais namens „%1“ gibt es nicht; noch ist keines angelegt "
                              "(Menü „Relais“ des Bedienfelds)."_s.arg(requested));
    // Names are listed in list order and spelled as stored. For example, "Relais 1, Nord".
    QStringList names;
    for (const Repeater &repeater : list.repeaters)
        names.append(repeater.name);
    throw RepeaterRefusal(u"Ein Relais namens „%1“ gibt es nicht. Angelegt sind: %2."_s.arg(
        requested, names.join(u", "_s)));
}

// The list is taken by value and handed back with lastUsed updated, and perhaps with the first
// repeater added. Keeping it is up to the caller.
RepeaterChoice repeaterForStart(RepeaterList list, const QString &requested, bool fromMenu,
                                const QString &dataFolder) {
    if (!requested.isEmpty()) {
        const Repeater repeater = requestedRepeater(list, requested);
        list.lastUsed = repeater.name;
        return {list, repeater};
    }
    if (!fromMenu)
        return {list, std::nullopt};
    // Only a start from the menu may add the first repeater. After this the list holds at least
    // one, so first() below has an element.
    list = withFirstRepeater(list, dataFolder);
    // lastUsed may be empty or name a removed repeater. find then gives nullptr, and the first
    // repeater in list order is taken.
    const Repeater *last = list.find(list.lastUsed);
    const Repeater repeater = last ? *last : list.repeaters.first();
    list.lastUsed = repeater.name;
    return {list, repeater};
}

} // namespace tarvik
