// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Failed logins counted by name and by address, so that guessing passwords stops quickly.

#include <QHash>
#include <QList>
#include <QString>

namespace tarvik {

// Failed logins by name and by address. After kMostFailures failures within kWindowMs for a
// name, or from an address, every further try for that name or from that address is turned
// away without looking at its password, the right one too, until the oldest of those failures
// is kWindowMs old. Names that are no user's count as well, so that the answer tells nothing
// of which names exist. At most kMostKeys names and addresses are kept; beyond that the
// oldest go, so that a flood of made-up names cannot fill the memory.
class LoginGuard {
  public:
    static constexpr int kMostFailures = 5;
    static constexpr qint64 kWindowMs = 15 * 60 * 1000;
    static constexpr qsizetype kMostKeys = 4096;

    // Seconds until a try for `name` from `address` is looked at again; 0: now.
    int waitSeconds(const QString &name, const QString &address, qint64 now);
    void failed(const QString &name, const QString &address, qint64 now);

  private:
    int waitFor(const QString &key, qint64 now);
    void prune(qint64 now);
    QHash<QString, QList<qint64>> failures_; // "n:" name or "a:" address → times
};

} // namespace tarvik
