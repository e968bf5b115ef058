/*
 * Chooses the keyer that keys the transmitter, going by the station settings. RTS and DTR keying
 * get a SerialLineKeyer on the given port that honours the invert setting and adds a hint naming
 * the port and line to its failures. CAT, CM108 and no keying get a NoKeyer here.
 */
#include "common/station_keyer.h"

#include "common/port_hints.h"
#include "platform/no_keyer.h"
#include "platform/serial_line_keyer.h"

namespace tarvik {
namespace {

std::unique_ptr<Keyer> serialLineKeyer(const StationSettings &station, const QString &portName,
                                       SerialPort &port, SerialLineKeyer::Line line) {
    const QString lineName =
        line == SerialLineKeyer::Line::Rts ? QStringLiteral("RTS") : QStringLiteral("DTR");
    return std::make_unique<SerialLineKeyer>(
        port, portName, line, station.invert, [portName, lineName](const Failure &failure) {
            return withHint(failure, keyingLineHint(portName, lineName));
        });
}

} // namespace

std::unique_ptr<Keyer> makeStationKeyer(const StationSettings &station, const QString &pttPortName,
                                        SerialPort &port) {
    switch (station.keying) {
    case StationSettings::Keying::Rts:
        return serialLineKeyer(station, pttPortName, port, SerialLineKeyer::Line::Rts);
    case StationSettings::Keying::Dtr:
        return serialLineKeyer(station, pttPortName, port, SerialLineKeyer::Line::Dtr);
    case StationSettings::Keying::Cat:
    case StationSettings::Keying::Cm108:
    case StationSettings::Keying::None:
        break;
    }
    // Reached by every method that does not switch a serial line.
    return std::make_unique<NoKeyer>();
}

} // namespace tarvik
