// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_sound_output.h"

#include "platform/alsa_pcm_open.h"
#include "platform/alsa_sound_stream.h"
#include "platform/pulse_sound_stream.h"
#include "platform/sound_server_hold.h"
#include "platform/sound_stream.h"

#include <algorithm>
#include <thread>

namespace tarvik {

namespace {

// How often the caller's side looks at the stream.
constexpr int kLookMs = 5;

bool viaSoundServer(const QString &output) {
    return output == QLatin1String("default") || isSoundServerSink(output);
}

} // namespace

SystemSoundOutput::SystemSoundOutput(QString output, QString description)
    : device_(std::move(output)), description_(std::move(description)) {
    lookTimer_.setInterval(kLookMs);
    lookTimer_.setTimerType(Qt::PreciseTimer);
    connect(&lookTimer_, &QTimer::timeout, this, &SystemSoundOutput::look);
}

SystemSoundOutput::~SystemSoundOutput() {
    release();
    // At the program's end every device is closed properly, unless a sound server hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (const std::shared_ptr<SoundStream> &stream : std::as_const(leaving_)) {
        std::unique_lock lock(stream->mutex);
        stream->endedChanged.wait_until(lock, deadline, [&] { return stream->ended; });
    }
}

void SystemSoundOutput::setOutput(const QString &output, const QString &description) {
    device_ = output;
    description_ = description;
}

void SystemSoundOutput::holdOutput(const QString &output) {
    // A hold given back and opened anew would leave the sink without a stream for a moment.
    if (hold_ && output == heldOutput_ && !hold_->ended())
        return;
    heldOutput_ = output;
    hold_.reset();
    if (viaSoundServer(output))
        hold_ = std::make_unique<SoundServerHold>(output);
}

void SystemSoundOutput::reopenEndedHold() {
    if (hold_ && hold_->ended())
        holdOutput(heldOutput_);
}

void SystemSoundOutput::start(const SoundFormat &format, std::chrono::milliseconds wake) {
    release();
    stream_ = std::make_shared<SoundStream>();
    lastSounded_ = 0;
    reportedPlayed_ = 0;
    runningSignalled_ = false;
    moved_ = false;
    // The thread owns a share of the stream, so that one held up by a hanging server can be
    // left behind safely.
    std::thread([stream = stream_, device = device_, description = description_, format,
                 wakeFrames = format.framesIn(wake)] {
        if (!viaSoundServer(device) || !playThroughSoundServer(stream, device, description, format))
            playThroughAlsa(stream, device, description, format, wakeFrames);
        const std::lock_guard lock(stream->mutex);
        stream->ended = true;
        stream->endedChanged.notify_all();
    }).detach();
    sinceStart_.start();
    lookTimer_.start();
}

void SystemSoundOutput::write(const QByteArray &samples) {
    if (!stream_)
        return;
    const std::lock_guard lock(stream_->mutex);
    stream_->pending += samples;
}

void SystemSoundOutput::finish() {
    if (!stream_)
        return;
    const std::lock_guard lock(stream_->mutex);
    stream_->finishing = true;
}

void SystemSoundOutput::stop() {
    release();
}

void SystemSoundOutput::release() {
    lookTimer_.stop();
    std::erase_if(leaving_, [](const std::shared_ptr<SoundStream> &stream) {
        const std::lock_guard lock(stream->mutex);
        return stream->ended;
    });
    if (!stream_)
        return;
    {
        const std::lock_guard lock(stream_->mutex);
        stream_->stopping = true;
    }
    leaving_.push_back(std::move(stream_));
    stream_.reset();
}

void SystemSoundOutput::look() {
    if (!stream_)
        return;
    qint64 sounded = 0;
    bool isRunning = false;
    qint64 samplesPlayed = 0;
    bool isDrained = false;
    std::optional<Failure> failure;
    bool ended = false;
    {
        const std::lock_guard lock(stream_->mutex);
        sounded = stream_->sounded;
        isRunning = stream_->running;
        if (stream_->samplesStart >= 0)
            samplesPlayed =
                std::clamp<qint64>(sounded - stream_->samplesStart, 0, stream_->samplesWritten);
        isDrained = stream_->drained;
        failure = stream_->failure;
        ended = stream_->ended;
    }

    if (failure) {
        fail(*failure);
        return;
    }
    if (!runningSignalled_ && isRunning) {
        runningSignalled_ = true;
        emit running();
        if (!stream_)
            return;
    }
    if (samplesPlayed > reportedPlayed_) {
        reportedPlayed_ = samplesPlayed;
        emit played(samplesPlayed);
        if (!stream_)
            return;
    }
    if (isDrained) {
        release();
        // Between streams, not beside one: the server or the sink may be back.
        reopenEndedHold();
        emit drained();
        return;
    }
    if (ended) {
        fail(Failure(error::DeviceIo, QStringLiteral("Tonausgabe %1 beendet").arg(device_)));
        return;
    }

    // Until it runs and moves the stream may still be opening, waking a card or waiting for a
    // sound server's first block; from then on it must keep moving, however much is still to
    // play.
    if (runningSignalled_ && sounded > lastSounded_) {
        lastSounded_ = sounded;
        moved_ = true;
        sinceProgress_.start();
        return;
    }
    const QElapsedTimer &still = moved_ ? sinceProgress_ : sinceStart_;
    if (still.elapsed() > (moved_ ? kStallLimit : kStartLimit).count())
        fail(Failure(error::DeviceIo, QStringLiteral("Tonausgabe %1 hängt: seit %2 ms kein "
                                                     "Fortschritt")
                                          .arg(device_)
                                          .arg(still.elapsed())));
}

void SystemSoundOutput::fail(const Failure &failure) {
    release();
    emit failed(failure);
}

} // namespace tarvik
