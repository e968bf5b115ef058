// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial_device.h"

#include "platform/failure.h"
#include "platform/system_error_text.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvik {

#ifdef Q_OS_UNIX
namespace {

QString groupName(gid_t gid) {
    const group *entry = getgrgid(gid);
    // Falls back to the numeric id when the group database has no entry.
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

QString userName() {
    // Uses the effective user, the one whose rights the access test checks.
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(geteuid());
}

// Whether the group file lists the user, which takes effect only at his next login.
bool listedInGroup(gid_t gid, const QString &user) {
    const group *entry = getgrgid(gid);
    // gr_mem is a null-terminated list of member names; when getgrgid finds no group, the loop
    // starts from null and finds nobody.
    for (char **member = entry ? entry->gr_mem : nullptr; member && *member; ++member)
        if (QString::fromLocal8Bit(*member) == user)
            return true;
    return false;
}

// What the operator can do about a device he may not use: join the group that owns it.
QString deniedAdvice(const QString &path, gid_t gid) {
    const QString group = groupName(gid);
    const QString user = userName();
    // A device owned by group root gets no advice to join a group.
    if (gid == 0)
        return QStringLiteral("%1: Zugriff verweigert; das Gerät gehört der Gruppe root, nur "
                              "der Verwalter kann es freigeben")
            .arg(path);
    // Listed yet still denied means the running session started before the change, so the advice
    // is to log in again.
    if (listedInGroup(gid, user))
        return QStringLiteral("%1: Zugriff verweigert; %2 ist schon in der Gruppe %3, doch "
                              "das gilt erst nach einer neuen Anmeldung: bitte ab- und wieder "
                              "anmelden")
            .arg(path, user, group);
    return QStringLiteral("%1: Zugriff verweigert; das Gerät gehört der Gruppe %2. Abhilfe: "
                          "sudo usermod -aG %2 %3, danach ab- und wieder anmelden")
        .arg(path, group, user);
}

} // namespace

// Checks in order: stat tells a missing path from one that cannot be examined, then the file type
// is checked, then access. Each case gets its own error number.
void checkSerialDevice(const QString &path) {
    const QByteArray native = path.toLocal8Bit();
    struct stat status {};
    if (stat(native.constData(), &status) != 0) {
        const int cause = errno;
        // ENOENT and ENOTDIR both mean the path leads nowhere, such as an adapter not plugged in.
        if (cause == ENOENT || cause == ENOTDIR)
            throw Failure(error::PortNotFound,
                          QStringLiteral("%1: Gerät nicht vorhanden (nicht eingesteckt oder "
                                         "falsch gewählt)")
                              .arg(path));
        const QString reason = QStringLiteral("%1: %2").arg(path, systemErrorText(cause));
        // Any other stat error maps to PermissionDenied for EACCES and to DeviceIo otherwise, each
        // with the system's text.
        throw Failure(cause == EACCES ? error::PermissionDenied : error::DeviceIo, reason, cause);
    }
    // A regular file or folder at that path is not a port.
    if (!S_ISCHR(status.st_mode))
        throw Failure(error::PortNotFound,
                      QStringLiteral("%1: keine serielle Schnittstelle").arg(path));
    // AT_EACCESS tests with the effective ids, which are the ids opening the device would use.
    if (faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        const int cause = errno;
        if (cause == EACCES)
            throw Failure(error::PermissionDenied, deniedAdvice(path, status.st_gid));
        throw Failure(error::DeviceIo, QStringLiteral("%1: %2").arg(path, systemErrorText(cause)),
                      cause);
    }
}

QString resolvedDevicePath(const QString &path) {
    // canonicalFilePath is empty when the path does not exist, so the given path is returned
    // unchanged then.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

qint64 unsentDriverBytes(const QSerialPort &port) {
    int count = 0;
    // TIOCOUTQ asks the driver how many bytes wait in its output queue; a failing query is
    // reported as none waiting.
    if (ioctl(port.handle(), TIOCOUTQ, &count) != 0)
        return 0;
    return count;
}

#else

// Without these checks, the later opening reports whatever it finds.
void checkSerialDevice(const QString &) {}

QString resolvedDevicePath(const QString &path) {
    return path;
}

qint64 unsentDriverBytes(const QSerialPort &) {
    return 0;
}

#endif

} // namespace tarvik
