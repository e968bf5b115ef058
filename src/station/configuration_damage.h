// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operator's configuration file tarvik16.conf: read line by line checked, damage reported once.

#include "common/settings_file_damage.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace tarvik {

class Prompts;

// The operator's configuration file (tarvik16.conf) under the rule of every settings file: a
// damaged line is reported once and passed over, and the file stays as it is until a setting is
// changed, which keeps the old file as tarvik16.conf.bak and writes back every entry that can
// be read.

// The file's entries as far as they can be read: the values of its whole lines by key
// ("station/sound"), and each damaged line with the key it names.
struct ConfigurationEntries {
    QHash<QString, QVariant> values;
    QList<DamagedLine> damaged;
};
ConfigurationEntries readConfiguration();

// Says so when the file has damaged lines; once in a run of the program.
void reportConfigurationDamage(Prompts &prompts);
// The text of that report, once in a run, for a report that tells more at once.
std::optional<QString> configurationDamageOnce();

// Before a setting is written. Throws Failure when the old file cannot be kept beside it.
void prepareConfigurationWrite();

} // namespace tarvik
