// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/recording_sound_output.h"

#include <QTimer>

namespace tarvik::testing {

void RecordingSoundOutput::record(const QString &event) {
    if (events_)
        events_->append(event);
}

void RecordingSoundOutput::later(void (RecordingSoundOutput::*step)()) {
    // The generation is captured when the step is queued; a start() or the stream's end before the
    // event loop runs it makes the step do nothing, so a step of an earlier stream never signals
    // into a new one.
    QTimer::singleShot(0, this, [this, step, generation = generation_] {
        if (active_ && generation == generation_)
            (this->*step)();
    });
}

void RecordingSoundOutput::start(const SoundFormat &newFormat, std::chrono::milliseconds wake) {
    format = newFormat;
    written.clear();
    ++starts;
    // Each start() begins a new generation, dropping any step still queued from the previous
    // stream.
    ++generation_;
    active_ = true;
    record(
        QStringLiteral("sound start %1 Hz, wake %2 ms").arg(format.sampleRate).arg(wake.count()));
    // Held: no signal is queued; the test gives them by calling run(), play(), drain() or fail().
    if (held)
        return;
    later(failAt == FailAt::Opening ? &RecordingSoundOutput::fail : &RecordingSoundOutput::run);
}

void RecordingSoundOutput::write(const QByteArray &samples) {
    written += samples;
    // Frames by integer division: with 2-byte frames, a write of 10001 bytes logs "sound write
    // 5000".
    record(QStringLiteral("sound write %1").arg(samples.size() / format.frameBytes()));
}

void RecordingSoundOutput::finish() {
    record(QStringLiteral("sound finish"));
    // The finish is logged even when held, but then no playing is queued.
    if (held)
        return;
    switch (failAt) {
    case FailAt::Playing:
        later(&RecordingSoundOutput::playHalfAndFail);
        break;
    case FailAt::Draining:
        later(&RecordingSoundOutput::playAllAndFail);
        break;
    default:
        later(&RecordingSoundOutput::playAllAndDrain);
    }
}

void RecordingSoundOutput::stop() {
    if (!active_)
        return;
    active_ = false;
    record(QStringLiteral("sound stop"));
}

void RecordingSoundOutput::run() {
    record(QStringLiteral("sound running"));
    emit running();
}

void RecordingSoundOutput::play(qint64 frames) {
    emit played(frames);
}

void RecordingSoundOutput::drain() {
    // Cleared before the signal, so a stop() made by a receiver logs nothing and any queued step
    // is dropped.
    active_ = false;
    record(QStringLiteral("sound drained"));
    emit drained();
}

void RecordingSoundOutput::fail() {
    active_ = false;
    record(QStringLiteral("sound failed"));
    emit failed(failure);
}

void RecordingSoundOutput::playHalfAndFail() {
    // With 5000 frames written, played(2500) is given; a receiver may stop the stream on that
    // report, so failed() follows only if it is still active.
    play(writtenFrames() / 2);
    if (active_)
        fail();
}

void RecordingSoundOutput::playAllAndFail() {
    play(writtenFrames());
    if (active_)
        fail();
}

void RecordingSoundOutput::playAllAndDrain() {
    play(writtenFrames());
    if (active_)
        drain();
}

} // namespace tarvik::testing
