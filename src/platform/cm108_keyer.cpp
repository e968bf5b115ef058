#include "platform/cm108_keyer.h"

#include "platform/system_error_text.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvik {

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
    fd_ = ::open(path_.toLocal8Bit().constData(), O_WRONLY | O_CLOEXEC);
    if (fd_ >= 0) {
        // A path chosen wrongly must not have the report written over the start of a file or
        // a disk: only a device of characters (or a pipe to a program standing in for one).
        struct stat status {};
        if (fstat(fd_, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)))
            return;
        ::close(std::exchange(fd_, -1));
        throw explained(Failure(error::InvalidPropertyValue,
                                QStringLiteral("%1: kein hidraw-Gerät").arg(path_)));
    }
    const int cause = errno;
    switch (cause) {
    case EACCES:
    case EPERM:
        throw explained(Failure(error::PermissionDenied,
                                QStringLiteral("%1: keine Berechtigung zum Schreiben").arg(path_)));
    case ENOENT:
    case ENODEV:
    case ENXIO:
        throw explained(Failure(error::FileNotFound,
                                QStringLiteral("%1: Gerät nicht vorhanden (USB-Soundkarte nicht "
                                               "eingesteckt oder falsch gewählt)")
                                    .arg(path_)));
    default:
        throw explained(Failure(
            error::DeviceIo,
            QStringLiteral("%1: lässt sich nicht öffnen (%2)").arg(path_, systemErrorText(cause))));
    }
}

// The chip takes the report whole or not at all; a short write is as much a failure as none.
void Cm108Keyer::setPin(bool keyed) {
    const auto pin = static_cast<char>(1u << (gpio_ - 1));
    const std::array<char, 5> report{0, 0, keyed ? pin : char(0), pin, 0};
    ssize_t written = -1;
    do
        written = ::write(fd_, report.data(), report.size());
    while (written < 0 && errno == EINTR);
    if (written == ssize_t(report.size()))
        return;
    throw pinFailure(written < 0 ? systemErrorText(errno)
                                 : QStringLiteral("nur %1 von 5 Bytes geschrieben").arg(written));
}

// An unplugged chip's device reports an error or a hang-up to poll(), as a pipe whose reader
// left does; asking writes nothing.
std::optional<Failure> Cm108Keyer::chipGone() const {
    pollfd device{fd_, POLLOUT, 0};
    if (::poll(&device, 1, 0) <= 0 || !(device.revents & (POLLERR | POLLHUP | POLLNVAL)))
        return std::nullopt;
    return pinFailure(QStringLiteral("Gerät verschwunden"));
}

Failure Cm108Keyer::pinFailure(const QString &cause) const {
    return explained(Failure(error::DeviceIo,
                             QStringLiteral("%1: GPIO %2 lässt sich nicht setzen; USB-Soundkarte "
                                            "abgezogen? (%3)")
                                 .arg(path_)
                                 .arg(gpio_)
                                 .arg(cause)));
}

Failure Cm108Keyer::explained(const Failure &failure) const {
    return explain_ ? explain_(failure) : failure;
}

} // namespace tarvik
