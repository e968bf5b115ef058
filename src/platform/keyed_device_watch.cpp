// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyed_device_watch.h"

#include "platform/keyer.h"

namespace tarvik {

KeyedDeviceWatch::KeyedDeviceWatch(Keyer &keyer, std::function<std::optional<Failure>()> gone) {
    timer_.setInterval(kInterval);
    // Since the keyer is the context, the connection is dropped with the keyer. The timer stops
    // before emitting, so each start() reports a loss only once.
    QObject::connect(&timer_, &QTimer::timeout, &keyer, [this, &keyer, gone = std::move(gone)] {
        if (const std::optional<Failure> failure = gone()) {
            timer_.stop();
            emit keyer.failed(*failure);
        }
    });
}

} // namespace tarvik
