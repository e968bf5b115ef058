// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Releases of the transmitter not confirmed, tried again in the background.

#include <QDeadlineTimer>
#include <QObject>

namespace tarvik {

// Releases of the transmitter that could not be confirmed when asked for and are tried again
// in the background, for the whole program: the panel shows that the transmitter may still be
// keyed until a release is confirmed, and tarvik16-ctl waits for the tries before it ends.
// Lives on the main thread; keyers tell it there.
class ReleaseRetries : public QObject {
    Q_OBJECT
  public:
    static ReleaseRetries &instance();

    // A keyer starts trying again; settle() ends that, once for each begin().
    void begin();
    void settle(bool confirmed);
    // A release confirmed by a keyer: whatever was given up before, the transmitter is off.
    void confirmed();
    // A release that failed where nothing can be tried again.
    void givenUp();

    bool retrying() const { return running_ > 0; }
    // While a release is tried again, or was given up unconfirmed and none confirmed since.
    bool mayBeKeyed() const { return running_ > 0 || givenUp_; }

    // Runs the event loop until no release is tried again, at most until deadline.
    void waitUntilSettled(QDeadlineTimer deadline);

  signals:
    // mayBeKeyed() or retrying() changed.
    void changed();

  private:
    int running_ = 0;
    bool givenUp_ = false;
};

} // namespace tarvik
