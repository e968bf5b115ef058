// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The station settings a tarvik16-ctl command line overrides for one run.

#include "station/station_settings.h"

#include <QString>

#include <optional>

namespace tarvik {

// The station settings a tarvik16-ctl play command line gives; each one that is set overrides
// the stored one for this run, and nothing is stored.
struct StationOverrides {
    std::optional<QString> soundOutput;
    std::optional<StationSettings::Keying> keying;
    std::optional<bool> invert;
    std::optional<int> catModel;
    std::optional<QString> catPort;
    std::optional<int> catSpeed;
    std::optional<QString> hidraw;
    std::optional<int> gpio;
    std::optional<int> txDelayMs;
    std::optional<int> txTailMs;
    std::optional<double> levelDbfs;
    std::optional<double> twistDb;
};

// The stored settings with each given one in place of its entry; an entry given is no longer
// one that cannot be read.
StoredStation overridden(StoredStation stored, const StationOverrides &overrides);

} // namespace tarvik
