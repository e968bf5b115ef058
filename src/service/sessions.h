// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The logged-in browsers: random session identifiers with an absolute and an idle lifetime.

#include "service/user_list.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace tarvik {

// Who a session belongs to.
struct SessionUser {
    QString name;
    Role role = Role::Zusehen;
};

// The logged-in browsers. Each login gets a new identifier (never one the browser brought
// along), which ends 12 hours after the login or 30 minutes after its last use, whichever comes
// first, or at logout. At most kMostSessions live at once; a login beyond them ends the one
// used longest ago. Times are milliseconds of one clock, passed in so that tests can move it.
class Sessions {
  public:
    static constexpr qint64 kAbsoluteMs = 12 * 3600 * 1000;
    static constexpr qint64 kIdleMs = 30 * 60 * 1000;
    static constexpr qsizetype kMostSessions = 256;

    // `token` makes a new identifier: randomToken(16) in the service.
    explicit Sessions(std::function<QByteArray()> token) : token_(std::move(token)) {}

    // A new session for the user; returns its identifier.
    QByteArray start(const SessionUser &user, const QByteArray &hash, qint64 now);
    // The session's user when the identifier is live, and marks it used unless `touch` is
    // false (the live feed looking whether it may go on); an expired one ends.
    // `currentHash` tells the user's hash as the users' file holds it now (empty: the user was
    // removed): a session whose user is gone, or whose password changed, ends.
    std::optional<SessionUser> use(const QByteArray &id, qint64 now,
                                   const std::function<QByteArray(const QString &)> &currentHash,
                                   bool touch = true);
    void end(const QByteArray &id);

  private:
    struct Session {
        SessionUser user;
        QByteArray hash;
        qint64 started = 0;
        qint64 used = 0;
    };
    std::function<QByteArray()> token_;
    QHash<QByteArray, Session> sessions_;
};

} // namespace tarvik
