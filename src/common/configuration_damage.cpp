// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/configuration_damage.h"

#include "common/com_ports.h"
#include "common/settings_file_damage.h"

using namespace Qt::StringLiterals;

namespace tarvik {

// A box is shown only when damagedLineOf finds a damaged line in the configuration file; otherwise
// nothing happens.
void reportConfigurationDamage(Prompts &prompts) {
    const QString file = configurationFile();
    if (const std::optional<int> line = damagedLineOf(file))
        reportDamageOnce(prompts, file, *line, u"Die Datei der Einstellungen"_s,
                         u"eine Einstellung ändern"_s);
}

// Runs prepareRewrite on the same path that reportConfigurationDamage checks.
void prepareConfigurationWrite() {
    prepareRewrite(configurationFile());
}

} // namespace tarvik
