// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keys the transmitter by a GPIO pin of a CM108-type USB sound chip.

#include "platform/keyed_device_watch.h"
#include "platform/keyer.h"

#include <QString>

#include <functional>

struct stat;

namespace tarvik {

// Keys the transmitter by a GPIO pin of a CM108/CM119-type USB sound chip, through its
// /dev/hidrawN device: each change is one 5-byte HID output report (report id 0, 0, levels,
// direction mask, 0), written directly since Hamlib refuses several common chips of this kind.
// The pin is set to released right after the device opens; a path that leads to anything but a
// hidraw device (or a pipe) is refused before it is opened: /dev/null and other devices take
// the report without a word and key nothing. Opening and writing never wait: a pipe without a
// reader is refused, and one whose reader went fails as an unplugged chip does, never by
// SIGPIPE. A write that fails (the chip unplugged) throws Failure from key() and is returned by
// unkey(), marked when the pin was keyed; a chip unplugged while keyed is told by failed()
// within 100 ms.
//
// Not responsible for telling the operator how to get the right to write the device: explain,
// when given, turns each failure into the one reported.
class Cm108Keyer : public Keyer {
    Q_OBJECT
  public:
    using Explain = std::function<Failure(const Failure &)>;

    // gpio is the pin's number, 1 to 8.
    Cm108Keyer(const QString &hidrawPath, int gpio, Explain explain = {});
    ~Cm108Keyer() override;

    void acquire() override;
    bool isAcquired() const override { return fd_ >= 0; }
    void key() override;
    std::optional<Failure> unkey() noexcept override;
    void release() noexcept override;

  private:
    void open();
    void refuseUnlessHidraw(const struct stat &status) const;
    Failure openFailure(int cause) const;
    void setPin(bool keyed);
    std::optional<Failure> chipGone() const;
    Failure pinFailure(const QString &cause, int systemError = 0) const;
    Failure explained(const Failure &failure) const;

    QString path_;
    int gpio_;
    Explain explain_;
    int fd_ = -1;
    bool keyed_ = false;
    KeyedDeviceWatch watch_{*this, [this] { return chipGone(); }};
};

} // namespace tarvik
