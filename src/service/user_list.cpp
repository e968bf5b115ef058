// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/user_list.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// The first user of that exact name, changeable in place; an unknown name throws UserRefusal.
ServiceUser &existing(UserList &list, const QString &name) {
    for (ServiceUser &user : list.users)
        if (user.name == name)
            return user;
    throw UserRefusal(u"Benutzer „%1“ gibt es nicht"_s.arg(name));
}

} // namespace

// Any role other than Bedienen is written as zusehen.
QString roleName(Role role) {
    return role == Role::Bedienen ? u"bedienen"_s : u"zusehen"_s;
}

std::optional<Role> roleFromName(const QString &name) {
    if (name == "bedienen"_L1)
        return Role::Bedienen;
    if (name == "zusehen"_L1)
        return Role::Zusehen;
    return std::nullopt;
}

// The pointer is into users and holds only until the list changes.
const ServiceUser *UserList::find(const QString &name) const {
    for (const ServiceUser &user : users)
        if (user.name == name)
            return &user;
    return nullptr;
}

void checkUserName(const QString &name) {
    // ASCII only: "anna.k" passes, while "anna k" or a name of 33 characters fails.
    static const QRegularExpression allowed(u"^[A-Za-z0-9._-]{1,32}$"_s);
    if (!allowed.match(name).hasMatch())
        throw UserRefusal(
            u"Benutzernamen haben 1 bis 32 Zeichen: Buchstaben a bis z, Ziffern, . _ -"_s);
}

void checkPassword(const QByteArray &password) {
    // Sizes count bytes, not characters: "ääää" is 8 bytes in UTF-8 and passes.
    if (password.size() < 8)
        throw UserRefusal(u"Das Passwort braucht mindestens 8 Zeichen"_s);
    if (password.size() > 1024)
        throw UserRefusal(u"Das Passwort hat mehr als 1024 Byte"_s);
}

UserList parseUserList(const QByteArray &text) {
    UserList list;
    // Lines without exactly three fields are skipped, among them the empty one after the last
    // newline; so are unknown roles, hashes not starting with $argon2id$, invalid names and later
    // duplicates of a name, the first of which is kept.
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        const QString name = QString::fromUtf8(fields[0]);
        const std::optional<Role> role = roleFromName(QString::fromUtf8(fields[1]));
        if (!role || !fields[2].startsWith("$argon2id$") || list.find(name))
            continue;
        try {
            checkUserName(name);
        } catch (const UserRefusal &) {
            continue;
        }
        list.users.append({name, *role, fields[2]});
    }
    return list;
}

QByteArray userListText(const UserList &list) {
    QByteArray text;
    for (const ServiceUser &user : list.users)
        text += user.name.toUtf8() + '\t' + roleName(user.role).toUtf8() + '\t' + user.hash + '\n';
    return text;
}

UserList withUser(UserList list, const ServiceUser &user) {
    // Only the name is checked; the role and hash are taken as given.
    checkUserName(user.name);
    if (list.find(user.name))
        throw UserRefusal(u"Benutzer „%1“ gibt es schon"_s.arg(user.name));
    list.users.append(user);
    return list;
}

UserList withHash(UserList list, const QString &name, const QByteArray &hash) {
    existing(list, name).hash = hash;
    return list;
}

UserList withoutUser(UserList list, const QString &name) {
    // Called only for its throw on an unknown name.
    existing(list, name);
    list.users.removeIf([&](const ServiceUser &user) { return user.name == name; });
    return list;
}

} // namespace tarvik
