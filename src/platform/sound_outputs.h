// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound outputs present, under names that survive a re-plug.

#include "platform/failure.h"

#include <QList>
#include <QString>

namespace tarvik {

// A sound output as the operator chooses it, under a name that survives a re-plug and a
// restart: "default", a sink of the sound server by its name, or an ALSA device by its card's
// name (plughw:CARD=Device,DEV=0), never by a card number, which changes when cards come and go.
struct SoundOutputEntry {
    QString name;
    QString description; // as the sound server or the card tells it; may be empty
    bool operator==(const SoundOutputEntry &) const = default;
};

// The outputs present now, read afresh at each call: "default" first, then the sound server's
// sinks (none when no server answers), then each ALSA card's playback devices.
QList<SoundOutputEntry> availableSoundOutputs();

// Whether the output of that name is there now. "default" always is; so is an ALSA name that
// names no card (ALSA itself then decides when it is opened). Throws Failure when the sound
// server that a sink needs does not answer.
bool soundOutputPresent(const QString &name);

// The failure of an output that is gone: "<name> (<description>) ist nicht angeschlossen".
Failure soundOutputMissing(const QString &name, const QString &description);

} // namespace tarvik
