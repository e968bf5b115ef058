// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/station_overrides.h"

namespace tarvik {

// Takes the stored settings by value and returns the changed copy; nothing is written back.
StoredStation overridden(StoredStation stored, const StationOverrides &overrides) {
    StationSettings &settings = stored.settings;
    // Each given value replaces its setting and removes that entry from the unreadable ones, so an
    // unreadable stored value no longer stops the run once the command line supplies it.
    const auto take = [&stored](auto &value, const auto &given, StationEntry entry) {
        if (!given)
            return;
        value = *given;
        stored.unreadable.removeIf(
            [entry](const UnreadableEntry &unreadable) { return unreadable.entry == entry; });
    };
    // The stored description names the stored output, not one given on the command line.
    if (overrides.soundOutput && *overrides.soundOutput != settings.soundOutput)
        settings.soundOutputDescription.clear();
    take(settings.soundOutput, overrides.soundOutput, StationEntry::Sound);
    take(settings.keying, overrides.keying, StationEntry::Keying);
    take(settings.invert, overrides.invert, StationEntry::Invert);
    take(settings.catModel, overrides.catModel, StationEntry::CatModel);
    take(settings.catPort, overrides.catPort, StationEntry::CatPort);
    take(settings.catSpeed, overrides.catSpeed, StationEntry::CatSpeed);
    take(settings.hidraw, overrides.hidraw, StationEntry::Hidraw);
    take(settings.gpio, overrides.gpio, StationEntry::Gpio);
    take(settings.txDelayMs, overrides.txDelayMs, StationEntry::TxDelay);
    take(settings.txTailMs, overrides.txTailMs, StationEntry::TxTail);
    take(settings.levelDbfs, overrides.levelDbfs, StationEntry::Level);
    take(settings.twistDb, overrides.twistDb, StationEntry::Twist);
    return stored;
}

} // namespace tarvik
