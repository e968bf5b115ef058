// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The users of tarvik16-ctl serve: name, role and password hash, and the file text they are kept
// in.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tarvik {

// What a user of the browser page may do: `bedienen` press buttons and "Stopp", `zusehen`
// only watch.
enum class Role { Bedienen, Zusehen };

QString roleName(Role role);
std::optional<Role> roleFromName(const QString &name);

struct ServiceUser {
    QString name;
    Role role = Role::Zusehen;
    QByteArray hash; // libsodium's text form of the Argon2id hash, never the password
};

// A change of the list that cannot be made; the message says why, in German.
class UserRefusal : public std::runtime_error {
  public:
    explicit UserRefusal(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

  private:
    QString message_;
};

struct UserList {
    QList<ServiceUser> users;

    const ServiceUser *find(const QString &name) const;
};

// A user name: 1 to 32 letters (a to z, either case), digits, '.', '_' or '-', so that it
// needs no quoting in the file, a history line or a shell. Throws UserRefusal.
void checkUserName(const QString &name);
// A password: 8 to 1024 bytes. Throws UserRefusal.
void checkPassword(const QByteArray &password);

// One user a line: name, role and hash, separated by tabulators. Lines that are not of this
// form are left out: a user the service cannot read cannot log in.
UserList parseUserList(const QByteArray &text);
QByteArray userListText(const UserList &list);

// The list with the user added, the hash replaced, or the user taken out; names compare
// exactly. Throws UserRefusal for a name taken or not known.
UserList withUser(UserList list, const ServiceUser &user);
UserList withHash(UserList list, const QString &name, const QByteArray &hash);
UserList withoutUser(UserList list, const QString &name);

} // namespace tarvik
