// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A tiny filesystem of its own on a working folder, so that a test can fill it.

#include "working_folder.h"

#include <QFile>
#include <QStorageInfo>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

// A filesystem of 64 KiB of its own (tmpfs) mounted on a working folder for the life of the
// object, so that a test can fill it to the last byte. Only root may mount: `active()` is
// false elsewhere. The mount hides what the folder held; put files there afterwards.
class SmallDisk {
  public:
    explicit SmallDisk(const WorkingFolder &folder) : root_(folder.root()) {
        mounted_ = geteuid() == 0 &&
                   ::mount("tarvik-test", qPrintable(root_), "tmpfs", 0, "size=64k") == 0;
        // The working directory still names the folder under the mount.
        if (mounted_)
            QVERIFY(QDir::setCurrent(root_));
    }
    ~SmallDisk() {
        // Detached at once, gone once the working folder is left.
        if (mounted_)
            ::umount2(qPrintable(root_), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool active() const { return mounted_; }

    // Takes every free byte with a hidden file, which the folder's entries do not list.
    void fill() const {
        QFile filler(QDir(root_).filePath(QStringLiteral(".filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'x');
        while (filler.write(block) > 0) {
        }
        QCOMPARE(QStorageInfo(root_).bytesAvailable(), 0);
    }

  private:
    QString root_;
    bool mounted_ = false;
};
