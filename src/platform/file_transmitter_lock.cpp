// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_transmitter_lock.h"

#include "platform/failure.h"
#include "platform/system_error_text.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvik {
namespace {

// The holder's name and PID stand at the start of the file, in a record of fixed length written
// at once, so that a reader never finds the end of an earlier, longer one behind it.
constexpr qsizetype kHolderBytes = 120;

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

struct flock byteLock(short type, long long start, long long length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

} // namespace

QString transmitterLockPath() {
    const QString variable = qEnvironmentVariable("TARVIK_SENDER_LOCK");
    if (!variable.isEmpty())
        return variable;
    const QString folder = QFileInfo(QStringLiteral("/run/lock")).isDir()
                               ? QStringLiteral("/run/lock")
                               : QStringLiteral("/tmp");
    return folder + QStringLiteral("/tarvik16-sender.lock");
}

FileTransmitterLock::FileTransmitterLock(const QString &name, const QString &path)
    : name_(name), path_(path) {}

FileTransmitterLock::~FileTransmitterLock() {
    release();
}

void FileTransmitterLock::fail(int systemError) const {
    const int number = systemError == EACCES || systemError == EPERM ? error::PermissionDenied
                       : systemError == ENOENT                       ? error::PathNotFound
                                                                     : error::PathFileAccess;
    throw Failure(
        number,
        QStringLiteral("Sperre des Senders %1: %2").arg(path_, systemErrorText(systemError)),
        systemError);
}

// Opened without O_CREAT where it exists: in a folder every user may write to, with the sticky
// bit, Linux refuses O_CREAT on another user's file (fs.protected_regular). Made by whoever
// comes first, for every user to open. Anything but a plain file there (a pipe, a link another
// user left) is refused rather than waited on.
void FileTransmitterLock::open() {
    const QByteArray native = path_.toLocal8Bit();
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    for (int tries = 0; fd_ < 0; ++tries) {
        fd_ = ::open(native.constData(), kFlags);
        if (fd_ >= 0)
            break;
        if (errno != ENOENT || tries > 3)
            fail(errno);
        fd_ = ::open(native.constData(), kFlags | O_CREAT | O_EXCL, 0666);
        if (fd_ >= 0) {
            // The umask would leave it to its maker alone.
            fchmod(fd_, 0666);
            break;
        }
        if (errno != EEXIST)
            fail(errno);
    }
    struct stat status {};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(std::exchange(fd_, -1));
        throw Failure(error::PathFileAccess,
                      QStringLiteral("Sperre des Senders %1: keine gewöhnliche Datei").arg(path_));
    }
}

void FileTransmitterLock::ask() {
    release();
    open();
    // Two who ask in the same nanosecond take neighbouring bytes.
    for (long long ticket = monotonicNanoseconds();; ++ticket) {
        struct flock lock = byteLock(F_WRLCK, ticket, 1);
        if (fcntl(fd_, F_OFD_SETLK, &lock) == 0) {
            ticket_ = ticket;
            return;
        }
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
            const int cause = errno;
            release();
            fail(cause);
        }
    }
}

bool FileTransmitterLock::tryTake() {
    if (held_)
        return true;
    if (fd_ < 0)
        ask();
    struct flock earlier = byteLock(F_WRLCK, 0, ticket_);
    if (fcntl(fd_, F_OFD_GETLK, &earlier) != 0)
        fail(errno);
    if (earlier.l_type != F_UNLCK)
        return false;
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR)
            return false;
        fail(errno);
    }
    held_ = true;
    struct flock leave = byteLock(F_UNLCK, ticket_, 1);
    fcntl(fd_, F_OFD_SETLK, &leave);
    QByteArray record =
        QStringLiteral("%1, PID %2").arg(name_).arg(QCoreApplication::applicationPid()).toUtf8();
    record = record.left(kHolderBytes - 1).leftJustified(kHolderBytes - 1, ' ') + '\n';
    // Only for those who wait: a file that takes no record still locks.
    [[maybe_unused]] const ssize_t written =
        pwrite(fd_, record.constData(), std::size_t(record.size()), 0);
    return true;
}

QString FileTransmitterLock::holder() const {
    if (fd_ < 0)
        return {};
    QByteArray record(kHolderBytes, '\0');
    const ssize_t read = pread(fd_, record.data(), std::size_t(record.size()), 0);
    if (read <= 0)
        return {};
    record.truncate(read);
    return QString::fromUtf8(record).trimmed();
}

// Closing gives back the flock and the byte in the line alike. The record is blanked first, so
// that one who finds the next holder before it has written its own reads no stale name.
void FileTransmitterLock::release() noexcept {
    if (fd_ < 0)
        return;
    if (std::exchange(held_, false)) {
        const QByteArray blank = QByteArray(kHolderBytes - 1, ' ') + '\n';
        [[maybe_unused]] const ssize_t written =
            pwrite(fd_, blank.constData(), std::size_t(blank.size()), 0);
    }
    ::close(std::exchange(fd_, -1));
}

} // namespace tarvik
