// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The playback devices of the ALSA cards, by their cards' names.

#include "platform/sound_outputs.h"

#include <QList>
#include <QString>

namespace tarvik {

// Every playback device of every ALSA card, as plughw:CARD=<card id>,DEV=<device>, so that the
// card's own sample rates and formats do not matter; described by the card's and the device's
// names.
QList<SoundOutputEntry> alsaCardOutputs();

// The card id of an ALSA device name ("Device" of "plughw:CARD=Device,DEV=0"); empty when the
// name names no card by its id.
QString alsaCardId(const QString &name);

// Whether a card of that id is there now.
bool alsaCardPresent(const QString &cardId);

} // namespace tarvik
