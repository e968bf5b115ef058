// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Asks, while the transmitter is keyed, whether the keying device is still there.

#include "platform/failure.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace tarvik {

class Keyer;

// While a keyer holds the transmitter keyed, asks every 100 ms whether its device is still
// there, so that one unplugged in the middle of a sequence is told by the keyer's failed()
// within that time, not only at the unkey that ends the sequence. Tells once: the first loss
// stops the asking.
class KeyedDeviceWatch {
  public:
    static constexpr std::chrono::milliseconds kInterval{100};

    // gone: the failure to tell when the device is gone, nothing while it is there.
    KeyedDeviceWatch(Keyer &keyer, std::function<std::optional<Failure>()> gone);

    void start() { timer_.start(); }
    void stop() { timer_.stop(); }

  private:
    QTimer timer_;
};

} // namespace tarvik
