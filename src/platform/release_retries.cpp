// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/release_retries.h"

#include <QEventLoop>
#include <QTimer>

namespace tarvik {

ReleaseRetries &ReleaseRetries::instance() {
    static ReleaseRetries retries;
    return retries;
}

void ReleaseRetries::begin() {
    ++running_;
    emit changed();
}

// A settle without a matching begin leaves the count at zero rather than going negative. Each
// settle overwrites givenUp_, so a confirmed one clears an earlier give-up.
void ReleaseRetries::settle(bool confirmed) {
    if (running_ > 0)
        --running_;
    givenUp_ = !confirmed;
    emit changed();
}

void ReleaseRetries::confirmed() {
    // Emits only when something changes, so repeated confirmations send no signal.
    if (!givenUp_)
        return;
    givenUp_ = false;
    emit changed();
}

void ReleaseRetries::givenUp() {
    givenUp_ = true;
    emit changed();
}

void ReleaseRetries::waitUntilSettled(QDeadlineTimer deadline) {
    if (!retrying())
        return;
    QEventLoop loop;
    // Quits at the first change after which no retry runs; the loop is the connection's context,
    // so the connection ends with it.
    connect(this, &ReleaseRetries::changed, &loop, [this, &loop] {
        if (!retrying())
            loop.quit();
    });
    // Ends the loop at the deadline even when retries never settle.
    QTimer::singleShot(int(deadline.remainingTime()), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace tarvik
