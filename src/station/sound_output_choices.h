// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound outputs the station dialog offers; the chosen one stays while unplugged.

#include "platform/sound_outputs.h"

#include <QList>
#include <QString>

namespace tarvik {

// One line of the sound output choice.
struct SoundOutputChoice {
    QString name;
    QString description;
    QString text; // as the list shows it
    bool operator==(const SoundOutputChoice &) const = default;
};

// The outputs present, in the order listed ("default" first), and the chosen one behind them
// when it is not among them, marked "nicht angeschlossen": opening the dialog while a device
// is unplugged must not lose the operator's choice.
QList<SoundOutputChoice> soundOutputChoices(const QList<SoundOutputEntry> &present,
                                            const QString &chosen,
                                            const QString &chosenDescription);

} // namespace tarvik
