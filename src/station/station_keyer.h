// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keyer the station settings choose, one of the platform's keying methods.

#include "platform/keyer.h"
#include "station/station_settings.h"

#include <QString>

#include <memory>

namespace tarvik {

class SerialPort;

// The keyer the station settings ask for, not yet acquired. pttPortName ("COM1" or "COM2") is
// the port whose RTS or DTR keys; port is the serial port it opens, which must outlive the
// keyer. A failure to set a line names what the operator can check.
std::unique_ptr<Keyer> makeStationKeyer(const StationSettings &station, const QString &pttPortName,
                                        SerialPort &port);

} // namespace tarvik
