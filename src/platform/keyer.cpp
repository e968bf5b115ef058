// SPDX-License-Identifier: GPL-3.0-or-later
// The interface's signal needs the meta-object code that AUTOMOC makes for this header.
#include "platform/keyer.h"

#include "platform/release_retries.h"

namespace tarvik {

// The cause's number is kept. A reason "X" becomes "X", a line break, then the warning; an empty
// reason gives the warning alone.
Failure mayBeKeyed(const Failure &cause) {
    const QString warning = QStringLiteral(
        "Der Sender ist möglicherweise noch auf Senden: die Freigabe ist nicht bestätigt. "
        "Schalten Sie die PTT am Funkgerät selbst aus; sonst schaltet erst dessen "
        "Time-out-Timer den Sender ab.");
    const QString reason =
        cause.reason().isEmpty() ? warning : cause.reason() + QLatin1Char('\n') + warning;
    return Failure(cause.number(), reason, Failure::Transmitter::MayBeKeyed);
}

Failure releaseFailed(const Failure &cause, bool wasKeyed) {
    // A release that fails while unkeyed is returned unchanged and is not counted by
    // ReleaseRetries.
    if (!wasKeyed)
        return cause;
    ReleaseRetries::instance().givenUp();
    return mayBeKeyed(cause);
}

void releaseConfirmed(bool wasKeyed) {
    // Only a release that ended a keying counts.
    if (wasKeyed)
        ReleaseRetries::instance().confirmed();
}

} // namespace tarvik
