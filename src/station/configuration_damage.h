// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Damaged lines of the operator's configuration file tarvik16.conf: reported once, the file kept.

#include <QString>

#include <optional>

namespace tarvik {

class Prompts;

// The operator's configuration file (tarvik16.conf) under the rule of every settings file: a
// damaged line is reported once and the file stays as it is until a setting is changed, which
// keeps the old file as tarvik16.conf.bak and the lines that can be read.

// Says so when the file has a damaged line; once in a run of the program.
void reportConfigurationDamage(Prompts &prompts);
// The text of that report, once in a run, for a report that tells more at once.
std::optional<QString> configurationDamageOnce();

// Before a setting is written. Throws Failure when the old file cannot be kept beside it.
void prepareConfigurationWrite();

} // namespace tarvik
