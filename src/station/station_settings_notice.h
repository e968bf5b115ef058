// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tells the station settings that cannot be read; refuses to play while keying or output cannot be.

#include "station/station_settings.h"

#include <QList>

namespace tarvik {

class Prompts;

// Tells the operator the entries of the station settings that cannot be read, by key and value,
// in one report when they are first read and again only when they change; and refuses every
// sequence while an entry of its keying cannot be read, since another way of keying in its
// place (RTS on COM1 for a station set to CAT) would key what the operator did not mean; and
// while the sound output's entry cannot be read, since another output in its place would key
// the transmitter with nothing to hear. A harmless entry (level, delays) keeps its default and
// is told; an entry on a damaged line is told with the line.
class StationSettingsNotice {
  public:
    explicit StationSettingsNotice(Prompts &prompts) : prompts_(prompts) {}

    // Reports what is new; false, after saying so, when nothing may be played with them.
    bool admits(const StoredStation &stored);
    // The same at the panel's start, together with a damaged line of the file: one report
    // for both, since they are the same file's fault.
    bool admitsAtStart(const StoredStation &stored);

  private:
    Prompts &prompts_;
    QList<UnreadableEntry> told_;
};

} // namespace tarvik
