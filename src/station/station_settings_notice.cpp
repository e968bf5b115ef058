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

QString refusalText() {
    return u"Nichts wird gesendet und nichts getastet, bis die Tastung unter "
           u"„Einstellungen → Sender und Ton …“ berichtigt ist."_s;
}

Failure unreadableReport(const StoredStation &stored, bool refused) {
    QStringList lines{u"%1: Einträge, die sich nicht lesen lassen:"_s.arg(configurationFile())};
    for (const UnreadableEntry &unreadable : stored.unreadable) {
        QString line = u"%1 = „%2“"_s.arg(stationKey(unreadable.entry), unreadable.value);
        if (keyingEntry(unreadable.entry, stored.settings.keying))
            line += u" (Tastung)"_s;
        else if (const QString fallback = defaultText(unreadable.entry); !fallback.isEmpty())
            line += u" (es gilt %1)"_s.arg(fallback);
        lines.append(line);
    }
    if (refused)
        lines.append(refusalText());
    return Failure(error::InvalidPropertyValue, lines.join(u'\n'));
}

} // namespace

bool StationSettingsNotice::admitsAtStart(const StoredStation &stored) {
    const std::optional<QString> damage = configurationDamageOnce();
    if (!damage || stored.unreadable.isEmpty()) {
        if (damage)
            prompts_.warning(*damage);
        return admits(stored);
    }
    told_ = stored.unreadable;
    const bool refused = !unreadableKeying(stored).isEmpty();
    const Failure report = unreadableReport(stored, refused);
    ErrorTrap trap(prompts_, u"Fehler im Modul Sender und Ton "_s);
    trap.report(Failure(report.number(), report.reason() + u"\n"_s + *damage));
    return !refused;
}

bool StationSettingsNotice::admits(const StoredStation &stored) {
    const bool refused = !unreadableKeying(stored).isEmpty();
    ErrorTrap trap(prompts_, u"Fehler im Modul Sender und Ton "_s);
    if (stored.unreadable != told_) {
        told_ = stored.unreadable;
        if (!stored.unreadable.isEmpty())
            trap.report(unreadableReport(stored, refused));
    } else if (refused) {
        trap.report(Failure(error::InvalidPropertyValue, refusalText()));
    }
    return !refused;
}

} // namespace tarvik
