// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/user_file.h"

#include "common/text_files.h"
#include "platform/failure.h"
#include "platform/secret_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace tarvik {

QString userFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/tarvik16/benutzer.conf"_s;
}

UserList readUsers(const QString &file) {
    if (!QFileInfo::exists(file))
        return {};
    return parseUserList(readWholeFile(file));
}

void changeUsers(const std::function<UserList(UserList)> &change, const QString &file) {
    makeFolder(QFileInfo(file).absolutePath());
    QLockFile lock(file + u".lock"_s);
    // Another change holds it for a hash's time at most; a lock left by a crash goes stale.
    lock.setStaleLockTime(30'000);
    if (!lock.tryLock(10'000))
        throw Failure(error::PathFileAccess, u"%1: gesperrt, eine andere Änderung läuft"_s.arg(
                                                 QDir::toNativeSeparators(file)));
    writeSecretFile(file, userListText(change(readUsers(file))));
}

} // namespace tarvik
