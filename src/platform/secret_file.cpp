// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/secret_file.h"

#include "platform/failure.h"
#include "platform/system_error_text.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik {
namespace {

// Carries the path in the system's separators, the system's text for the error number, and the
// number itself.
Failure secretFailure(const QString &path, int number) {
    return Failure(
        error::PathFileAccess,
        QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), systemErrorText(number)),
        number);
}

} // namespace

void writeSecretFile(const QString &path, const QByteArray &bytes) {
    // The temporary sits beside the target, so the final rename stays within one folder; mkstemp
    // turns the six Xs into a unique suffix in place.
    QByteArray pattern = QFile::encodeName(path) + ".XXXXXX";
    // mkstemp makes the file with mode 0600 whatever the umask.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw secretFailure(path, errno);
    const QString temporary = QFile::decodeName(pattern);
    qsizetype written = 0;
    int fault = 0;
    // A write may take fewer bytes than asked or be interrupted, so the loop resumes after EINTR
    // and short writes and stops at the first other error.
    while (written < bytes.size() && fault == 0) {
        const ssize_t step =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (step < 0 && errno != EINTR)
            fault = errno;
        else if (step > 0)
            written += step;
    }
    // Syncing before the rename ensures the bytes are on disk before they become the file's
    // content.
    if (fault == 0 && ::fsync(fd) != 0)
        fault = errno;
    // Closes even after an earlier fault but keeps only the first fault.
    if (::close(fd) != 0 && fault == 0)
        fault = errno;
    if (fault == 0 && ::rename(pattern.constData(), QFile::encodeName(path).constData()) != 0)
        fault = errno;
    // On any fault the temporary is removed and the old file stays as it was.
    if (fault != 0) {
        ::unlink(QFile::encodeName(temporary).constData());
        throw secretFailure(path, fault);
    }
}

bool openToOthers(const QString &path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // True when any group or other permission bit is set: mode 0640 gives true, 0600 false. A file
    // that cannot be examined counts as not open.
    return (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
}

} // namespace tarvik
