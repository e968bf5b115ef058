#include "common/text_files.h"

#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarvik {
namespace {

// Root may write anything; a file without any write permission is still the operator's word
// that it must stay as it is.
bool writeProtected(const QFileInfo &info) {
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & anyWrite);
}

Failure fileFailure(const QString &path, const QString &systemReason, bool writing) {
    const QFileInfo info(path);
    const QString reason =
        QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), systemReason);
    if (!info.absoluteDir().exists())
        return Failure(error::PathNotFound, reason);
    if (!writing && !info.exists())
        return Failure(error::FileNotFound, reason);
    const bool denied = writing ? (info.exists() ? info.isFile() && writeProtected(info)
                                                 : !QFileInfo(info.absolutePath()).isWritable())
                                : !info.isReadable();
    return Failure(denied ? error::PermissionDenied : error::PathFileAccess, reason);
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
        throw fileFailure(path, QStringLiteral("write-protected"), true);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileFailure(path, file.errorString(), true);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw fileFailure(path, file.errorString(), true);
}

} // namespace tarvik
