// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/login_guard.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarvik {

int LoginGuard::waitSeconds(const QString &name, const QString &address, qint64 now) {
    return std::max(waitFor(u"n:"_s + name, now), waitFor(u"a:"_s + address, now));
}

int LoginGuard::waitFor(const QString &key, qint64 now) {
    const auto it = failures_.find(key);
    if (it == failures_.end())
        return 0;
    it->removeIf([&](qint64 when) { return now - when >= kWindowMs; });
    if (it->size() < kMostFailures)
        return 0;
    // The try is looked at again once so many have aged out that fewer than the limit remain.
    const qint64 freed = it->at(it->size() - kMostFailures) + kWindowMs;
    return int((freed - now + 999) / 1000);
}

void LoginGuard::failed(const QString &name, const QString &address, qint64 now) {
    prune(now);
    for (const QString &key : {u"n:"_s + name, u"a:"_s + address}) {
        QList<qint64> &times = failures_[key];
        times.append(now);
        // More than the limit need not be kept: the newest decide when it lifts.
        while (times.size() > kMostFailures)
            times.removeFirst();
    }
}

void LoginGuard::prune(qint64 now) {
    if (failures_.size() < kMostKeys)
        return;
    for (auto it = failures_.begin(); it != failures_.end();) {
        if (it->isEmpty() || now - it->last() >= kWindowMs)
            it = failures_.erase(it);
        else
            ++it;
    }
    while (failures_.size() >= kMostKeys) {
        auto oldest = failures_.begin();
        for (auto it = failures_.begin(); it != failures_.end(); ++it)
            if (it->last() < oldest->last())
                oldest = it;
        failures_.erase(oldest);
    }
}

} // namespace tarvik
