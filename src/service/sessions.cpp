// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/sessions.h"

namespace tarvik {

// Drops expired sessions first. If 256 are still live, it ends the one used longest ago. It then
// draws tokens until one is not already in use.
QByteArray Sessions::start(const SessionUser &user, const QByteArray &hash, qint64 now) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (now - it->started >= kAbsoluteMs || now - it->used >= kIdleMs)
            it = sessions_.erase(it);
        else
            ++it;
    }
    if (sessions_.size() >= kMostSessions) {
        auto oldest = sessions_.begin();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        sessions_.erase(oldest);
    }
    QByteArray id = token_();
    while (sessions_.contains(id))
        id = token_();
    // Start and last use both begin at now.
    sessions_.insert(id, {user, hash, now, now});
    return id;
}

std::optional<SessionUser>
Sessions::use(const QByteArray &id, qint64 now,
              const std::function<QByteArray(const QString &)> &currentHash, bool touch) {
    const auto it = sessions_.find(id);
    if (it == sessions_.end())
        return std::nullopt;
    // Expiry is checked only here and in start(). A hash that differs from the file's, including
    // the empty one of a removed user, ends the session.
    if (now - it->started >= kAbsoluteMs || now - it->used >= kIdleMs ||
        currentHash(it->user.name) != it->hash) {
        sessions_.erase(it);
        return std::nullopt;
    }
    // With touch false the idle time keeps running.
    if (touch)
        it->used = now;
    return it->user;
}

void Sessions::end(const QByteArray &id) {
    sessions_.remove(id);
}

} // namespace tarvik
