// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/recording_keyer.h"

namespace tarvik::testing {

RecordingKeyer::RecordingKeyer(QStringList *events) : events_(events) {}

RecordingKeyer::~RecordingKeyer() = default;

// Each event goes into `moments` with its steady-clock time whether or not a shared log was given,
// so a test without a log can still read when the keyer was keyed and released.
void RecordingKeyer::record(const QString &event, bool failed) {
    const QString entry = failed ? event + QStringLiteral(" failed") : event;
    moments.append({entry, std::chrono::steady_clock::now()});
    if (events_)
        events_->append(entry);
}

void RecordingKeyer::acquire() {
    if (acquired_ || failAt == FailAt::Acquire) {
        record(QStringLiteral("acquire"), true);
        // An acquired keyer answers PortInUse before any scripted failure is looked at, and either
        // way nothing below runs, so a failed acquire leaves acquired, keyed and opening as they
        // were.
        throw acquired_ ? Failure(error::PortInUse) : failure;
    }
    acquired_ = true;
    keyed_ = false;
    // With opensLater the next waitUntilReady() records "ready" once; without it, no "ready" is
    // recorded for this acquire.
    opening_ = opensLater;
    record(QStringLiteral("acquire"));
}

void RecordingKeyer::waitUntilReady(QDeadlineTimer) noexcept {
    if (!opening_)
        return;
    opening_ = false;
    record(QStringLiteral("ready"));
}

void RecordingKeyer::key() {
    if (!acquired_ || failAt == FailAt::Key) {
        record(QStringLiteral("key"), true);
        // A keyer that is not acquired throws PortNotOpen even when a Key failure is scripted; the
        // scripted failure comes only from an acquired keyer.
        throw acquired_ ? failure : Failure(error::PortNotOpen);
    }
    keyed_ = true;
    record(QStringLiteral("key"));
}

std::optional<Failure> RecordingKeyer::unkey() noexcept {
    // unkey does not look at acquired_; a scripted Unkey failure leaves keyed_ set, as a
    // transmitter whose release was not confirmed may still be keyed.
    if (failAt == FailAt::Unkey) {
        record(QStringLiteral("unkey"), true);
        return failure;
    }
    keyed_ = false;
    record(QStringLiteral("unkey"));
    return std::nullopt;
}

void RecordingKeyer::release() noexcept {
    if (!acquired_)
        return;
    acquired_ = false;
    // Under a scripted Unkey failure the keyer still ends up not acquired, but keyed_ stays set
    // and the release is logged as failed.
    const bool failed = failAt == FailAt::Unkey;
    if (!failed)
        keyed_ = false;
    record(QStringLiteral("release"), failed);
}

void RecordingKeyer::vanish(const Failure &reason) {
    // Nothing is recorded and keyed_ is left alone; only the failed signal shows that the device
    // went away.
    acquired_ = false;
    emit failed(reason);
}

} // namespace tarvik::testing
