// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/sound_output_choices.h"

#include <algorithm>

namespace tarvik {

namespace {

QString shown(const QString &name, const QString &description) {
    // With name "hw:1" and description "USB Audio" this gives "USB Audio (hw:1)"; an empty
    // description gives the bare name.
    return description.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(description, name);
}

} // namespace

QList<SoundOutputChoice> soundOutputChoices(const QList<SoundOutputEntry> &present,
                                            const QString &chosen,
                                            const QString &chosenDescription) {
    QList<SoundOutputChoice> choices;
    for (const SoundOutputEntry &output : present)
        choices.append({output.name, output.description, shown(output.name, output.description)});
    // A chosen output that is not present is still listed, marked as not connected, so the stored
    // choice stays visible and selectable.
    if (std::none_of(choices.cbegin(), choices.cend(),
                     [&](const SoundOutputChoice &choice) { return choice.name == chosen; }))
        choices.append(
            {chosen, chosenDescription,
             shown(chosen, chosenDescription) + QStringLiteral(" – nicht angeschlossen")});
    return choices;
}

} // namespace tarvik
