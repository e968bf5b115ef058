// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keys the transmitter by RTS or DTR of a serial port.

#include "platform/keyed_device_watch.h"
#include "platform/keyer.h"
#include "platform/serial_port.h"

#include <QString>

#include <functional>

namespace tarvik {

// Keys the transmitter by RTS or DTR of a serial port, optionally inverted (keyed = line low).
// acquire() opens the port and sets the keying line to its idle level at once: low, or high
// when inverted. A line that cannot be set throws Failure from acquire() (the port is given
// back then) and key(); unkey() returns it, marked when the line was keyed. A port that vanishes
// while keyed (it closes itself) is told by failed() within 100 ms; while not keyed it is noticed
// when the line is next set.
//
// Not responsible for the hints a report gives about the port: explain, when given, turns
// each failure to open the port or set the line into the one reported.
class SerialLineKeyer : public Keyer {
    Q_OBJECT
  public:
    enum class Line { Rts, Dtr };
    using Explain = std::function<Failure(const Failure &)>;

    // portName is "COM1" or "COM2", as the port understands it.
    SerialLineKeyer(SerialPort &port, const QString &portName, Line line, bool inverted,
                    Explain explain = {});
    ~SerialLineKeyer() override;

    void acquire() override;
    bool isAcquired() const override { return acquired_; }
    void key() override;
    std::optional<Failure> unkey() noexcept override;
    void release() noexcept override;

  private:
    void setLine(bool keyed);
    std::optional<Failure> portLost();
    Failure explained(const Failure &failure) const;

    SerialPort &port_;
    QString portName_;
    Line line_;
    bool inverted_;
    Explain explain_;
    bool acquired_ = false;
    bool keyed_ = false;
    KeyedDeviceWatch watch_{*this, [this] { return portLost(); }};
};

} // namespace tarvik
