// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/user_command.h"

#include "common/error_trap.h"
#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
#include "platform/hidden_input.h"
#include "platform/password_hash.h"
#include "platform/prompts.h"
#include "service/user_file.h"

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// The new password, asked for twice on a terminal. Throws UserRefusal.
QByteArray newPassword() {
    // End of input, or no line at all, refuses with no password.
    const std::optional<QByteArray> first = readHiddenLine("Passwort: ");
    if (!first)
        throw UserRefusal(u"kein Passwort auf der Standardeingabe"_s);
    // Checked before the second read, so a refused password is not asked for again.
    checkPassword(*first);
    // From a pipe, the first line is taken as it is, without a repeat.
    if (inputIsTerminal()) {
        const std::optional<QByteArray> again = readHiddenLine("Passwort wiederholen: ");
        if (!again || *again != *first)
            throw UserRefusal(u"die beiden Passwörter sind verschieden"_s);
    }
    return *first;
}

} // namespace

int runUser(const CtlArguments &arguments, CtlSeams &seams) {
    const QString action = arguments.operands.value(0);
    const QString name = arguments.operands.value(1);
    try {
        // One line per user, name and role separated by a tab, in UTF-8.
        if (action == "list"_L1) {
            QByteArray lines;
            for (const ServiceUser &user : readUsers().users)
                lines += (user.name + u'\t' + roleName(user.role) + u'\n').toUtf8();
            seams.output(lines);
            return exit_status::Success;
        }
        if (action == "remove"_L1) {
            // Removing needs neither a name check nor a password.
            changeUsers([&](UserList list) { return withoutUser(std::move(list), name); });
            return exit_status::Success;
        }
        // Refused before the password is typed: the name is taken, or there is none.
        checkUserName(name);
        const bool exists = readUsers().find(name) != nullptr;
        if (action == "add"_L1 && exists)
            throw UserRefusal(u"Benutzer „%1“ gibt es schon"_s.arg(name));
        if (action == "passwd"_L1 && !exists)
            throw UserRefusal(u"Benutzer „%1“ gibt es nicht"_s.arg(name));
        // The password is hashed before the users' file is changed; only the hash is stored.
        const QByteArray hash = passwordHash(newPassword());
        if (action == "add"_L1) {
            const ServiceUser user{name, *roleFromName(arguments.role), hash};
            changeUsers([&](UserList list) { return withUser(std::move(list), user); });
        } else {
            changeUsers([&](UserList list) { return withHash(std::move(list), name, hash); });
        }
        return exit_status::Success;
    } catch (const UserRefusal &refusal) {
        seams.prompts.critical(u"tarvik16-ctl: %1"_s.arg(refusal.message()));
        return exit_status::OtherFailure;
    } catch (const Failure &failure) {
        ErrorTrap(seams.prompts, u"Fehler im Modul Benutzer "_s).report(failure);
        return exit_status::File;
    }
}

} // namespace tarvik
