// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/probe_hint.h"

namespace tarvik {
namespace {

// Used for the CAT port and the hidraw device, either of which may be left unset.
QString orNone(const QString &device) {
    return device.isEmpty() ? QStringLiteral("(kein Gerät gewählt)") : device;
}

QString keyedBy(const StationSettings &station, const QString &portName,
                const QString &portDevice) {
    using Keying = StationSettings::Keying;
    switch (station.keying) {
    case Keying::Rts:
    case Keying::Dtr:
        return QStringLiteral("Getastet wird %1 an %2%3.")
            .arg(station.keying == Keying::Rts ? QStringLiteral("RTS") : QStringLiteral("DTR"),
                 portName.isEmpty()
                     ? QStringLiteral("der Schnittstelle im COM-Feld des Bedienfelds")
                     : QStringLiteral("%1 (%2)").arg(portName, portDevice),
                 station.invert ? QStringLiteral(", invertiert") : QString());
    case Keying::Cat:
        return QStringLiteral("Getastet wird per CAT (Hamlib-Modell %1) über %2.")
            .arg(station.catModel)
            .arg(orNone(station.catPort));
    case Keying::Cm108:
        return QStringLiteral("Getastet wird GPIO %1 des CM108 an %2.")
            .arg(station.gpio)
            .arg(orNone(station.hidraw));
    // Breaks out so that None, and any value not listed, gets the VOX sentence after the switch.
    case Keying::None:
        break;
    }
    return QStringLiteral("Die Tastung ist „keine“: Den Sender tastet seine VOX.");
}

} // namespace

QString probeHint(const StationSettings &station, bool pttTicked, const QString &portName,
                  const QString &portDevice) {
    const QString rule =
        QStringLiteral("Die Probe tastet den Sender nur, wenn im Bedienfeld PTT angekreuzt ist. ");
    // The rule sentence always comes first, then one sentence for the unticked case, or the keying
    // method's sentence when ticked.
    if (!pttTicked)
        return rule + QStringLiteral("PTT ist nicht angekreuzt: Die Probe spielt die Töne "
                                     "ungetastet.");
    return rule + QStringLiteral("PTT ist angekreuzt: ") + keyedBy(station, portName, portDevice);
}

} // namespace tarvik
