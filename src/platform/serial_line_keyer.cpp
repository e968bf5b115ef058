// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_line_keyer.h"

#include <utility>

namespace tarvik {

SerialLineKeyer::SerialLineKeyer(SerialPort &port, const QString &portName, Line line,
                                 bool inverted, Explain explain)
    : port_(port), portName_(portName), line_(line), inverted_(inverted),
      explain_(std::move(explain)) {}

SerialLineKeyer::~SerialLineKeyer() {
    release();
}

void SerialLineKeyer::acquire() {
    if (acquired_)
        return;
    // Without flow control both lines are ours; the opening leaves them low, which keys an
    // inverted interface until the idle level is set just after.
    try {
        port_.open(portName_, PortSettings::pttKeying());
    } catch (const Failure &failure) {
        throw explained(failure);
    }
    try {
        setLine(false);
    } catch (const Failure &) {
        try {
            port_.close();
        } catch (const Failure &) {
            // The line's own failure is the one to report.
        }
        throw;
    }
    acquired_ = true;
}

void SerialLineKeyer::key() {
    if (!acquired_)
        throw explained(Failure(
            error::PortNotOpen,
            QStringLiteral("%1: Schnittstelle zum Tasten ist nicht geöffnet").arg(portName_)));
    setLine(true);
    keyed_ = true;
    watch_.start();
}

std::optional<Failure> SerialLineKeyer::unkey() noexcept {
    watch_.stop();
    if (!acquired_)
        return std::nullopt;
    const bool wasKeyed = std::exchange(keyed_, false);
    try {
        setLine(false);
    } catch (const Failure &failure) {
        return releaseFailed(failure, wasKeyed);
    } catch (...) {
        return releaseFailed(Failure(error::Internal), wasKeyed);
    }
    releaseConfirmed(wasKeyed);
    return std::nullopt;
}

void SerialLineKeyer::release() noexcept {
    if (!acquired_)
        return;
    unkey();
    acquired_ = false;
    try {
        port_.close();
    } catch (...) {
        // Nothing was queued for sending: a failing close loses nothing of ours.
    }
}

// A port whose device vanished has closed itself; the failure told is the one setting the line
// meets, with its hint.
std::optional<Failure> SerialLineKeyer::portLost() {
    if (port_.isOpen())
        return std::nullopt;
    try {
        setLine(true);
    } catch (const Failure &failure) {
        return failure;
    }
    return std::nullopt;
}

void SerialLineKeyer::setLine(bool keyed) {
    const bool high = keyed != inverted_;
    try {
        if (line_ == Line::Rts)
            port_.setRts(high);
        else
            port_.setDtr(high);
    } catch (const Failure &failure) {
        throw explained(failure);
    }
}

Failure SerialLineKeyer::explained(const Failure &failure) const {
    return explain_ ? explain_(failure) : failure;
}

} // namespace tarvik
