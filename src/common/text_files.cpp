// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_files.h"

#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace tarvik {
namespace {

// Root may write anything; a file without any write permission is still the operator's word
// that it must stay as it is.
bool writeProtected(const QFileInfo &info) {
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

// The failure's number and a German reason by what is found at the path; the system's own
// text, which follows the user's locale and may say just "Unknown error", only where nothing
// plainer can be said.
Failure fileFailure(const QString &path, const QString &systemReason, bool writing) {
    const QFileInfo info(path);
    const auto failure = [&](int number, const QString &reason) {
        return Failure(number,
                       QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (!info.absoluteDir().exists())
        return failure(error::PathNotFound, QStringLiteral("der Ordner existiert nicht"));
    if (!writing && !info.exists())
        return failure(error::FileNotFound, QStringLiteral("die Datei existiert nicht"));
    if (info.isDir())
        return failure(error::PathFileAccess, QStringLiteral("ist ein Ordner, keine Datei"));
    if (writing && info.exists() && info.isFile() && writeProtected(info))
        return failure(error::PermissionDenied, QStringLiteral("die Datei ist schreibgeschützt"));
    if (writing && !info.exists() && !QFileInfo(info.absolutePath()).isWritable())
        return failure(error::PermissionDenied,
                       QStringLiteral("keine Schreibberechtigung für den Ordner"));
    if (!writing && !info.isReadable())
        return failure(error::PermissionDenied, QStringLiteral("keine Leseberechtigung"));
    return failure(error::PathFileAccess, QStringLiteral("%1 (%2)").arg(
                                              writing ? QStringLiteral("Schreiben fehlgeschlagen")
                                                      : QStringLiteral("Lesen fehlgeschlagen"),
                                              systemReason));
}

bool lacksSpaceFor(const QString &path, qint64 size) {
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    return storage.isValid() && storage.bytesAvailable() < size;
}

Failure diskFull(const QString &path) {
    return Failure(error::DiskFull,
                   QStringLiteral("%1: Datenträger voll").arg(QDir::toNativeSeparators(path)));
}

Failure writeFailure(const QString &path, const QString &systemReason, qint64 size) {
    if (lacksSpaceFor(path, size))
        return diskFull(path);
    return Failure(error::DeviceIo, QStringLiteral("%1: Schreiben fehlgeschlagen (%2)")
                                        .arg(QDir::toNativeSeparators(path), systemReason));
}

// A folder that takes no new file (a shared folder that only lets its files be written) leaves
// no temporary file to replace from: the file itself is rewritten, once a full disk, the one
// failure that can be told beforehand, has been ruled out.
void rewriteInPlace(const QString &path, const QByteArray &bytes) {
    if (lacksSpaceFor(path, bytes.size()))
        throw diskFull(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileFailure(path, file.errorString(), true);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw writeFailure(path, file.errorString(), bytes.size());
}

} // namespace

QString findFileAnyCase(const QString &name, const QString &folder) {
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString writePathAnyCase(const QString &name, const QString &folder) {
    const QString existing = findFileAnyCase(name, folder);
    return existing.isEmpty() ? QDir(folder).filePath(name) : existing;
}

void makeFolder(const QString &path) {
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path))
        throw Failure(error::PathNotFound, QStringLiteral("%1: der Ordner lässt sich nicht anlegen")
                                               .arg(QDir::toNativeSeparators(path)));
}

QByteArray readWholeFile(const QString &path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw fileFailure(path, file.errorString(), false);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw fileFailure(path, file.errorString(), false);
    return bytes;
}

void replaceFile(const QString &path, const QByteArray &bytes) {
    const QFileInfo info(path);
    // Renaming over a write-protected file would succeed on this platform.
    if (info.exists() && (!info.isFile() || writeProtected(info)))
        throw fileFailure(path, {}, true);
    if (info.exists() && !QFileInfo(info.absolutePath()).isWritable()) {
        rewriteInPlace(path, bytes);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileFailure(path, file.errorString(), true);
    // The bytes are buffered: only the flush tells whether the disk took them, and a commit
    // after a failed flush would put the short file in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        // Not committed, the temporary file goes with `file`.
        throw writeFailure(path, file.errorString(), bytes.size());
    }
}

bool writeNewFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return false;
        throw fileFailure(path, file.errorString(), true);
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const Failure failure = writeFailure(path, file.errorString(), bytes.size());
        file.remove();
        throw failure;
    }
    return true;
}

} // namespace tarvik
