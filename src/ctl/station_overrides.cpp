#include "ctl/station_overrides.h"

namespace tarvik {

StationSettings overridden(StationSettings stored, const StationOverrides &overrides) {
    const auto take = [](auto &value, const auto &given) {
        if (given)
            value = *given;
    };
    // The stored description names the stored output, not one given on the command line.
    if (overrides.soundOutput && *overrides.soundOutput != stored.soundOutput)
        stored.soundOutputDescription.clear();
    take(stored.soundOutput, overrides.soundOutput);
    take(stored.keying, overrides.keying);
    take(stored.invert, overrides.invert);
    take(stored.catModel, overrides.catModel);
    take(stored.catPort, overrides.catPort);
    take(stored.catSpeed, overrides.catSpeed);
    take(stored.hidraw, overrides.hidraw);
    take(stored.gpio, overrides.gpio);
    take(stored.txDelayMs, overrides.txDelayMs);
    take(stored.txTailMs, overrides.txTailMs);
    take(stored.levelDbfs, overrides.levelDbfs);
    take(stored.twistDb, overrides.twistDb);
    return stored;
}

} // namespace tarvik
