// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Watches the device a keying method drives, for when it really changed state.

#include "platform/keyer.h"
#include "platform/testing/recording_keyer.h"

#include <QFile>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace tarvik {

// When a keying method's device really changed state, on the steady clock: what a measurement
// of PTT lead and tail needs, rather than when the player asked for the change.
struct KeyingChange {
    bool keyed = false;
    std::chrono::steady_clock::time_point when;
};

// Makes the keyer of one method and watches the device it drives.
class KeyingWatch {
  public:
    virtual ~KeyingWatch() = default;
    // The player holds the keyer; one is made per run.
    virtual std::unique_ptr<Keyer> makeKeyer() = 0;
    // Every change seen so far, oldest first.
    virtual QList<KeyingChange> changes() = 0;
};

// RTS and DTR: a pseudo-terminal has no modem lines, so a stand-in notes when it was keyed. The
// serial keyers set their line within key() and unkey() (one ioctl), so these are their moments.
class StandInWatch : public KeyingWatch {
  public:
    std::unique_ptr<Keyer> makeKeyer() override;
    QList<KeyingChange> changes() override;

  private:
    testing::RecordingKeyer *keyer_ = nullptr; // owned by the player
};

// CM108: the keyer writes its reports into a FIFO standing in for /dev/hidrawN; a thread reads
// them as they come and notes when GPIO 3 went high and low.
class Cm108Watch : public KeyingWatch {
  public:
    explicit Cm108Watch(const QString &fifo);
    ~Cm108Watch() override;

    std::unique_ptr<Keyer> makeKeyer() override;
    QList<KeyingChange> changes() override;

  private:
    void read();

    QString fifo_;
    int reader_ = -1;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    QList<KeyingChange> changes_;
    std::thread thread_;
};

// CAT: Hamlib's network model talks to a rigctld (dummy rig, CAT keying) that logs with time
// stamps (-vvvvv -Z); its lines "rigctl_set_ptt: ptt=N" say when the rig was told. Asking the
// rigctld instead would see a release only after Hamlib's 50 ms wait that follows it.
class CatWatch : public KeyingWatch {
  public:
    CatWatch(const QString &rigctldAddress, const QString &rigctldLog);

    std::unique_ptr<Keyer> makeKeyer() override;
    QList<KeyingChange> changes() override;

  private:
    QString address_;
    QFile log_;
    QByteArray partial_; // a line not yet ended
    QList<KeyingChange> changes_;
    // The wall clock of the log less the steady clock, taken once.
    std::chrono::nanoseconds wallAhead_;
};

} // namespace tarvik
