// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// No keying at all: the transmitter's VOX.

#include "platform/keyer.h"

namespace tarvik {

// No keying at all: the transmitter's VOX keys it on the tones themselves.
class NoKeyer : public Keyer {
    Q_OBJECT
  public:
    void acquire() override { acquired_ = true; }
    bool isAcquired() const override { return acquired_; }
    void key() override {}
    std::optional<Failure> unkey() noexcept override { return std::nullopt; }
    void release() noexcept override { acquired_ = false; }

  private:
    bool acquired_ = false;
};

} // namespace tarvik
