// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A pseudo-terminal line whose far end the test holds.

#include <QDeadlineTimer>
#include <QString>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal whose far end the test holds: what the port sends is read from `far`,
// what is written to `far` arrives at the port. The test keeps the port's end open too, to
// look at its settings and its input queue.
class Line {
  public:
    Line() {
        far_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (far_ < 0 || grantpt(far_) != 0 || unlockpt(far_) != 0)
            qFatal("no pseudo-terminal: %s", strerror(errno));
        path_ = QString::fromLocal8Bit(ptsname(far_));
        near_ = ::open(ptsname(far_), O_RDWR | O_NOCTTY | O_NONBLOCK);
        fcntl(far_, F_SETFL, fcntl(far_, F_GETFL) | O_NONBLOCK);
        termios raw{};
        tcgetattr(far_, &raw);
        cfmakeraw(&raw);
        tcsetattr(far_, TCSANOW, &raw);
    }
    ~Line() { hangUp(); }
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;

    const QString &path() const { return path_; }

    void send(const QByteArray &bytes) const {
        QCOMPARE_EQ(::write(far_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    // Everything that arrives within timeoutMs, or until `count` bytes are there.
    QByteArray receive(qsizetype count, int timeoutMs = 2000) const {
        QByteArray bytes;
        QDeadlineTimer deadline(timeoutMs);
        while (bytes.size() < count && !deadline.hasExpired()) {
            pollfd fd{far_, POLLIN, 0};
            if (poll(&fd, 1, int(deadline.remainingTime())) <= 0)
                break;
            char chunk[4096];
            const ssize_t n = ::read(far_, chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.append(chunk, n);
        }
        return bytes;
    }

    // Bytes waiting at the port's end that nobody has read yet.
    int pendingAtPort() const {
        int count = 0;
        ioctl(near_, FIONREAD, &count);
        return count;
    }

    termios portSettings() const {
        termios settings{};
        tcgetattr(near_, &settings);
        return settings;
    }

    // The far end vanishes, as a pulled adapter or a dead peer does.
    void hangUp() {
        if (far_ >= 0)
            ::close(far_);
        if (near_ >= 0)
            ::close(near_);
        far_ = near_ = -1;
    }

  private:
    int far_ = -1;
    int near_ = -1;
    QString path_;
};
