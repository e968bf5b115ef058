#include "platform/serial_device.h"

#include "platform/failure.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {

#ifdef Q_OS_UNIX
namespace {

QString systemText(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString groupName(gid_t gid) {
    const group *entry = getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

} // namespace

void checkSerialDevice(const QString &path) {
    const QByteArray native = path.toLocal8Bit();
    struct stat status {};
    if (stat(native.constData(), &status) != 0) {
        const int cause = errno;
        const QString reason = QStringLiteral("%1: %2").arg(path, systemText(cause));
        if (cause == ENOENT || cause == ENOTDIR)
            throw Failure(error::PortNotFound, reason);
        throw Failure(cause == EACCES ? error::PermissionDenied : error::DeviceIo, reason);
    }
    if (!S_ISCHR(status.st_mode))
        throw Failure(error::PortNotFound, QStringLiteral("%1: not a serial device").arg(path));
    if (faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        const int cause = errno;
        if (cause == EACCES)
            throw Failure(error::PermissionDenied,
                          QStringLiteral("%1: %2 (group %3)")
                              .arg(path, systemText(cause), groupName(status.st_gid)));
        throw Failure(error::DeviceIo, QStringLiteral("%1: %2").arg(path, systemText(cause)));
    }
}

QString resolvedDevicePath(const QString &path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

qint64 unsentDriverBytes(const QSerialPort &port) {
    int count = 0;
    if (ioctl(port.handle(), TIOCOUTQ, &count) != 0)
        return 0;
    return count;
}

#else

void checkSerialDevice(const QString &) {}

QString resolvedDevicePath(const QString &path) {
    return path;
}

qint64 unsentDriverBytes(const QSerialPort &) {
    return 0;
}

#endif

} // namespace tarvik
