// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cm108_keyer.h"

#include "platform/system_error_text.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace tarvik {
namespace {

// The major number of hidraw devices in /proc/devices; -1 when the system has none.
int hidrawMajor() {
    QFile devices(QStringLiteral("/proc/devices"));
    if (!devices.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    bool characters = false;
    while (!devices.atEnd()) {
        const QByteArray line = devices.readLine().trimmed();
        if (line.endsWith(':'))
            characters = line == "Character devices:";
        const QList<QByteArray> fields = line.split(' ');
        bool ok = false;
        const int number = fields.first().toInt(&ok);
        if (characters && ok && fields.size() == 2 && fields[1] == "hidraw")
            return number;
    }
    return -1;
}

// Writes with SIGPIPE held back: a pipe standing in for the chip whose reader went raises it,
// and it would end the program. The write fails with EPIPE then, as any other; the signal it
// left pending is taken away before it is let through again.
ssize_t writeWithoutSigpipe(int fd, const char *data, std::size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    ssize_t written = -1;
    do
        written = ::write(fd, data, size);
    while (written < 0 && errno == EINTR);
    const int cause = errno;
    if (written < 0 && cause == EPIPE && !pendingBefore) {
        const timespec none{};
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = cause;
    return written;
}

} // namespace

Cm108Keyer::Cm108Keyer(const QString &hidrawPath, int gpio, Explain explain)
    : path_(hidrawPath), gpio_(gpio), explain_(std::move(explain)) {}

Cm108Keyer::~Cm108Keyer() {
    release();
}

void Cm108Keyer::acquire() {
    if (isAcquired())
        return;
    open();
    try {
        setPin(false);
    } catch (const Failure &) {
        ::close(std::exchange(fd_, -1));
        throw;
    }
}

void Cm108Keyer::key() {
    if (!isAcquired())
        throw explained(
            Failure(error::PortNotOpen,
                    QStringLiteral("%1: Gerät zum Tasten ist nicht geöffnet").arg(path_)));
    setPin(true);
    keyed_ = true;
    watch_.start();
}

std::optional<Failure> Cm108Keyer::unkey() noexcept {
    watch_.stop();
    if (!isAcquired())
        return std::nullopt;
    const bool wasKeyed = std::exchange(keyed_, false);
    try {
        setPin(false);
    } catch (const Failure &failure) {
        return releaseFailed(failure, wasKeyed);
    } catch (...) {
        return releaseFailed(Failure(error::Internal), wasKeyed);
    }
    releaseConfirmed(wasKeyed);
    return std::nullopt;
}

void Cm108Keyer::release() noexcept {
    if (!isAcquired())
        return;
    unkey();
    ::close(std::exchange(fd_, -1));
}

void Cm108Keyer::open() {
    if (path_.isEmpty())
        throw explained(Failure(error::InvalidPropertyValue,
                                QStringLiteral("Kein hidraw-Gerät der USB-Soundkarte gewählt")));
    if (gpio_ < 1 || gpio_ > 8)
        throw explained(Failure(
            error::InvalidPropertyValue,
            QStringLiteral("%1: GPIO %2 gibt es nicht (nur 1 bis 8)").arg(path_).arg(gpio_)));
    // A path chosen wrongly must not have the report written over the start of a file or a
    // disk, nor into another device: only a hidraw device, or a pipe to a program standing in
    // for one. Looked at before opening, since opening some devices already does something.
    const QByteArray native = path_.toLocal8Bit();
    struct stat before {};
    if (::stat(native.constData(), &before) != 0)
        throw openFailure(errno);
    refuseUnlessHidraw(before);
    // Not blocking: a pipe without a reader would hold the opening, and the program, forever.
    fd_ = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throw openFailure(errno);
    struct stat opened {};
    if (fstat(fd_, &opened) != 0 || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino) {
        ::close(std::exchange(fd_, -1));
        throw explained(Failure(error::InvalidPropertyValue,
                                QStringLiteral("%1: beim Öffnen ausgetauscht").arg(path_)));
    }
}

void Cm108Keyer::refuseUnlessHidraw(const struct stat &status) const {
    if (S_ISFIFO(status.st_mode))
        return;
    if (S_ISCHR(status.st_mode)) {
        const int hidraw = hidrawMajor();
        if (hidraw >= 0 && int(major(status.st_rdev)) == hidraw)
            return;
    }
    throw explained(
        Failure(error::InvalidPropertyValue, QStringLiteral("%1: kein hidraw-Gerät").arg(path_)));
}

Failure Cm108Keyer::openFailure(int cause) const {
    switch (cause) {
    case EACCES:
    case EPERM:
        return explained(Failure(error::PermissionDenied,
                                 QStringLiteral("%1: keine Berechtigung zum Schreiben").arg(path_),
                                 cause));
    case ENOENT:
    case ENODEV:
    case ENXIO: // also a pipe that no program reads
        return explained(Failure(error::FileNotFound,
                                 QStringLiteral("%1: Gerät nicht vorhanden (USB-Soundkarte nicht "
                                                "eingesteckt oder falsch gewählt)")
                                     .arg(path_),
                                 cause));
    default:
        return explained(Failure(
            error::DeviceIo,
            QStringLiteral("%1: lässt sich nicht öffnen (%2)").arg(path_, systemErrorText(cause)),
            cause));
    }
}

// The chip takes the report whole or not at all; a short write is as much a failure as none.
void Cm108Keyer::setPin(bool keyed) {
    const auto pin = static_cast<char>(1u << (gpio_ - 1));
    const std::array<char, 5> report{0, 0, keyed ? pin : char(0), pin, 0};
    const ssize_t written = writeWithoutSigpipe(fd_, report.data(), report.size());
    if (written == ssize_t(report.size()))
        return;
    const int cause = written < 0 ? errno : 0;
    throw pinFailure(written < 0 ? systemErrorText(cause)
                                 : QStringLiteral("nur %1 von 5 Bytes geschrieben").arg(written),
                     cause);
}

// An unplugged chip's device reports an error or a hang-up to poll(), as a pipe whose reader
// left does; asking writes nothing.
std::optional<Failure> Cm108Keyer::chipGone() const {
    pollfd device{fd_, POLLOUT, 0};
    if (::poll(&device, 1, 0) <= 0 || !(device.revents & (POLLERR | POLLHUP | POLLNVAL)))
        return std::nullopt;
    return pinFailure(QStringLiteral("Gerät verschwunden"));
}

Failure Cm108Keyer::pinFailure(const QString &cause, int systemError) const {
    return explained(Failure(error::DeviceIo,
                             QStringLiteral("%1: GPIO %2 lässt sich nicht setzen; USB-Soundkarte "
                                            "abgezogen? (%3)")
                                 .arg(path_)
                                 .arg(gpio_)
                                 .arg(cause),
                             systemError));
}

Failure Cm108Keyer::explained(const Failure &failure) const {
    return explain_ ? explain_(failure) : failure;
}

} // namespace tarvik
