// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/configuration_damage.h"

#include "common/settings_file_damage.h"
#include "station/com_ports.h"

using namespace Qt::StringLiterals;

namespace tarvik {

void reportConfigurationDamage(Prompts &prompts) {
    const QString file = configurationFile();
    if (const std::optional<int> line = damagedLineOf(file))
        reportDamageOnce(prompts, file, *line, u"Die Datei der Einstellungen"_s,
                         u"eine Einstellung ändern"_s);
}

std::optional<QString> configurationDamageOnce() {
    const QString file = configurationFile();
    const std::optional<int> line = damagedLineOf(file);
    if (!line)
        return std::nullopt;
    return damageTextOnce(file, *line, u"Die Datei der Einstellungen"_s,
                          u"eine Einstellung ändern"_s);
}

void prepareConfigurationWrite() {
    prepareRewrite(configurationFile());
}

} // namespace tarvik
