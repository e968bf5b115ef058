// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The transmitter lock of the machine: kernel locks on one file that every program shares.

#include "platform/transmitter_lock.h"

#include <QString>

namespace tarvik {

// Where the transmitter's lock lives: TARVIK_SENDER_LOCK when set and not empty (each test its
// own), else /run/lock/tarvik16-sender.lock: a folder every user may write to, with the sticky
// bit, where Debian's serial tools keep their locks too, so that a panel of one user and a
// service running as another wait for each other. Without /run/lock, /tmp.
QString transmitterLockPath();

// The transmitter as a kernel lock on one file, shared by every program and user of the
// machine: the holder keeps an exclusive flock() on it, and writes its name and PID into it for
// those who wait. A program that ends in any way, killed included, lets it go at once: no
// PID file can go stale.
//
// The line of those who ask: each one who asks holds an open-file-description lock (F_OFD_SETLK)
// on one byte of the same file, at the offset of the system-wide monotonic clock in nanoseconds
// at the moment it asked. tryTake() takes the flock only when no byte before its own is locked,
// that is when nobody who asked earlier still waits; one who went away left its byte with its
// process. Two objects in one process are two holders, as two programs are.
class FileTransmitterLock : public TransmitterLock {
  public:
    // name: how those who wait are told of this program ("Bedienfeld").
    explicit FileTransmitterLock(const QString &name, const QString &path = transmitterLockPath());
    ~FileTransmitterLock() override;
    FileTransmitterLock(const FileTransmitterLock &) = delete;
    FileTransmitterLock &operator=(const FileTransmitterLock &) = delete;

    void ask() override;
    bool tryTake() override;
    QString holder() const override;
    void release() noexcept override;

    const QString &path() const { return path_; }

  private:
    void open();
    [[noreturn]] void fail(int systemError) const;

    QString name_;
    QString path_;
    int fd_ = -1;
    long long ticket_ = 0; // the byte this one holds while it waits
    bool held_ = false;
};

} // namespace tarvik
