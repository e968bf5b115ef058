// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_settings_notice.h"

#include "common/error_trap.h"
#include "platform/prompts.h"
#include "station/com_ports.h"
#include "station/configuration_damage.h"

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// The default that holds in place of a harmless entry, as the file would hold it.
QString defaultText(StationEntry entry) {
    // Only the four harmless numeric entries name a default, taken from a default-built
    // StationSettings. Any other entry gives the empty text, which the report reads as "no default
    // to name".
    const StationSettings defaults;
    switch (entry) {
    case StationEntry::TxDelay:
        return QString::number(defaults.txDelayMs);
    case StationEntry::TxTail:
        return QString::number(defaults.txTailMs);
    case StationEntry::Level:
        return QString::number(defaults.levelDbfs);
    case StationEntry::Twist:
        return QString::number(defaults.twistDb);
    default:
        return {};
    }
}

// What must be mended before anything is sent: the keying, the sound output or both.
QString refusalText(const StoredStation &stored) {
    // Called only when at least one of the two is unreadable, so the last branch means the sound
    // output alone.
    const bool keying = !unreadableKeying(stored).isEmpty();
    const bool sound = soundOutputUnreadable(stored);
    const QString what = keying && sound ? u"die Tastung und die Tonausgabe"_s
                         : keying        ? u"die Tastung"_s
                                         : u"die Tonausgabe"_s;
    return u"Nichts wird gesendet und nichts getastet, bis %1 unter "
           u"„Einstellungen → Sender und Ton …“ berichtigt ist."_s.arg(what);
}

// Builds one Failure with a heading line, then one line per unreadable entry in stored order, e.g.
// `key = „abc“ (Zeile 12, es gilt …)`, and, when refused, the refusal sentence as its last line.
Failure unreadableReport(const StoredStation &stored, bool refused) {
    QStringList lines{u"%1: Einträge, die sich nicht lesen lassen:"_s.arg(configurationFile())};
    for (const UnreadableEntry &unreadable : stored.unreadable) {
        QString line = u"%1 = „%2“"_s.arg(stationKey(unreadable.entry), unreadable.value);
        QStringList notes;
        // A line number of zero or less is not shown.
        if (unreadable.line > 0)
            notes.append(u"Zeile %1"_s.arg(unreadable.line));
        // Each entry gets at most one of these notes: keying is checked first, then the sound
        // output, then a named default.
        if (keyingEntry(unreadable.entry, stored.settings.keying))
            notes.append(u"Tastung"_s);
        else if (unreadable.entry == StationEntry::Sound)
            notes.append(u"Tonausgabe"_s);
        else if (const QString fallback = defaultText(unreadable.entry); !fallback.isEmpty())
            notes.append(u"es gilt %1"_s.arg(fallback));
        // An entry with no notes gets no empty parentheses.
        if (!notes.isEmpty())
            line += u" (%1)"_s.arg(notes.join(u", "_s));
        lines.append(line);
    }
    if (refused)
        lines.append(refusalText(stored));
    return Failure(error::InvalidPropertyValue, lines.join(u'\n'));
}

} // namespace

bool StationSettingsNotice::admitsAtStart(const StoredStation &stored) {
    // The damage text is handed out once. Without unreadable entries it goes alone as a warning,
    // and admits then judges the entries as usual.
    const std::optional<QString> damage = configurationDamageOnce();
    if (!damage || stored.unreadable.isEmpty()) {
        if (damage)
            prompts_.warning(*damage);
        return admits(stored);
    }
    // Remembered before reporting, so that a later admits with the same list only repeats the
    // refusal instead of the whole list.
    told_ = stored.unreadable;
    const bool refused = !unreadableKeying(stored).isEmpty() || soundOutputUnreadable(stored);
    const Failure report = unreadableReport(stored, refused);
    ErrorTrap trap(prompts_, u"Fehler im Modul Sender und Ton "_s);
    // One report for both faults: the unreadable-entry text, then the damaged line, keeping the
    // report's error number.
    trap.report(Failure(report.number(), report.reason() + u"\n"_s + *damage));
    return !refused;
}

bool StationSettingsNotice::admits(const StoredStation &stored) {
    // The refusal is judged afresh on every call, whether or not anything new is reported.
    const bool refused = !unreadableKeying(stored).isEmpty() || soundOutputUnreadable(stored);
    ErrorTrap trap(prompts_, u"Fehler im Modul Sender und Ton "_s);
    // The full list is told only when it differs from the last one told. A list that became empty
    // is remembered silently. An unchanged list that still refuses gets only the short refusal
    // text, again on each call.
    if (stored.unreadable != told_) {
        told_ = stored.unreadable;
        if (!stored.unreadable.isEmpty())
            trap.report(unreadableReport(stored, refused));
    } else if (refused) {
        trap.report(Failure(error::InvalidPropertyValue, refusalText(stored)));
    }
    return !refused;
}

} // namespace tarvik
