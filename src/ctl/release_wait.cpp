// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/release_wait.h"

#include "ctl/exit_status.h"
#include "platform/prompts.h"
#include "platform/release_retries.h"

namespace tarvik {

int statusAfterReleases(Prompts &prompts, int status) {
    ReleaseRetries &retries = ReleaseRetries::instance();
    // Read before the wait, so that the note below tells whether retries were running at all. The
    // wait is bounded by kReleaseWait; while the transmitter may still be keyed, MayBeKeyed
    // replaces any status given, otherwise that status passes through unchanged.
    const bool retried = retries.retrying();
    retries.waitUntilSettled(QDeadlineTimer(kReleaseWait));
    if (retries.mayBeKeyed()) {
        prompts.critical(QStringLiteral(
            "Der Sender ist möglicherweise noch auf Senden: seine Freigabe ist auch nach weiteren "
            "Versuchen nicht bestätigt. Schalten Sie die PTT am Funkgerät selbst aus; sonst "
            "schaltet erst dessen Time-out-Timer den Sender ab."));
        return exit_status::MayBeKeyed;
    }
    if (retried)
        prompts.information(
            QStringLiteral("Die Freigabe des Senders ist beim erneuten Versuch bestätigt."));
    return status;
}

} // namespace tarvik
