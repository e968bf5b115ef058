// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The users' file in the configuration folder: read, and changed under a lock.

#include "service/user_list.h"

#include <QString>

#include <functional>

namespace tarvik {

// ~/.config/tarvik16/benutzer.conf (mode 0600).
QString userFile();

// The users as the file holds them now; none when there is no file. Throws Failure when it
// exists but cannot be read.
UserList readUsers(const QString &file = userFile());

// Reads the file, applies `change` and writes the result back (mode 0600, atomically), all
// under a lock beside the file, so that two changes at once do not lose one of them. Makes
// the folder when it is missing. Throws Failure, or what `change` throws (UserRefusal); the
// file then stays as it was.
void changeUsers(const std::function<UserList(UserList)> &change, const QString &file = userFile());

} // namespace tarvik
