// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_keyer.h"

#include "platform/cm108_keyer.h"
#include "platform/hamlib_keyer.h"
#include "platform/no_keyer.h"
#include "platform/serial_line_keyer.h"
#include "station/port_hints.h"

namespace tarvik {
namespace {

// The failure callback captures port name, line name and inversion by value, so a failed line
// change is reported through keyingLineHint with all three, after the keyer has outlived this
// call.
std::unique_ptr<Keyer> serialLineKeyer(const StationSettings &station, const QString &portName,
                                       SerialPort &port, SerialLineKeyer::Line line) {
    const QString lineName =
        line == SerialLineKeyer::Line::Rts ? QStringLiteral("RTS") : QStringLiteral("DTR");
    const bool inverted = station.invert;
    return std::make_unique<SerialLineKeyer>(
        port, portName, line, inverted, [portName, lineName, inverted](const Failure &failure) {
            return withHint(failure, keyingLineHint(portName, lineName, inverted, failure));
        });
}

// What keys, in every report; the package's udev rule gives the group plugdev the hidraw
// devices of C-Media chips.
Failure withHidrawHint(const Failure &failure, const QString &path, int gpio) {
    // Every failure first names the GPIO and the chip, such as "PTT über GPIO 3 des CM108-Tonchips
    // /dev/hidraw2"; only a denied permission gets the second hint about the udev rule and the
    // plugdev group.
    const Failure named = withHint(
        failure, QStringLiteral("PTT über GPIO %1 des CM108-Tonchips %2").arg(gpio).arg(path));
    if (failure.number() != error::PermissionDenied)
        return named;
    return withHint(named,
                    QStringLiteral("Die udev-Regel %1 gibt C-Media-Soundkarten der Gruppe plugdev. "
                                   "Abhilfe: sudo usermod -aG plugdev $USER, danach ab- und wieder "
                                   "anmelden und die Soundkarte neu einstecken.")
                        .arg(QStringLiteral(TARVIK_CMEDIA_UDEV_RULE)));
}

} // namespace

std::unique_ptr<Keyer> makeStationKeyer(const StationSettings &station, const QString &pttPortName,
                                        SerialPort &port) {
    // RTS and DTR use the port handed in; CM108 and CAT take their devices from the settings, and
    // CAT's failures get no added hint.
    switch (station.keying) {
    case StationSettings::Keying::Rts:
        return serialLineKeyer(station, pttPortName, port, SerialLineKeyer::Line::Rts);
    case StationSettings::Keying::Dtr:
        return serialLineKeyer(station, pttPortName, port, SerialLineKeyer::Line::Dtr);
    case StationSettings::Keying::Cm108:
        return std::make_unique<Cm108Keyer>(
            station.hidraw, station.gpio,
            [path = station.hidraw, gpio = station.gpio](const Failure &failure) {
                return withHidrawHint(failure, path, gpio);
            });
    case StationSettings::Keying::Cat:
        return std::make_unique<HamlibKeyer>(station.catModel, station.catPort, station.catSpeed);
    case StationSettings::Keying::None:
        break;
    }
    // None, and any value the switch does not return for, gets a NoKeyer.
    return std::make_unique<NoKeyer>();
}

} // namespace tarvik
