// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What "Probe senden" keys, told in the station dialog before it is clicked.

#include "station/station_settings.h"

#include <QString>

namespace tarvik {

// What "Probe senden" keys with these settings, told in the dialog before it is clicked: the
// probe keys only while PTT is ticked in the panel, and then the line, rig or chip of the
// chosen method (a serial line on the panel's port, portName "COM1" or "COM2", whose device is
// portDevice; an empty portName: a port not known here).
QString probeHint(const StationSettings &station, bool pttTicked, const QString &portName,
                  const QString &portDevice);

// Why the button is greyed in a window that has no panel's player to probe through.
inline const QString kProbeOnlyFromPanel =
    QStringLiteral("Die Probe sendet wie ein Befehl aus dem Bedienfeld: Dazu im Bedienfeld "
                   "„Einstellungen → Sender und Ton …“ öffnen.");

} // namespace tarvik
