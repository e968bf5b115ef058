// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsa_sound_stream.h"

#include "platform/alsa_pcm_open.h"
#include "platform/sound_outputs.h"
#include "platform/system_error_text.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;

namespace tarvik {

namespace {

// The output's own buffer. Long enough that a busy machine does not starve it in the middle of
// a tone (a tone cut in two reaches the controller as a repeated digit); what it holds is
// dropped at once by stop(). It is always kept full: the sound server's ALSA plugin, once its
// stream has run dry, plays again only when it holds all but one period, whatever start
// threshold it is given.
constexpr unsigned kBufferMicroseconds = 500'000;
constexpr unsigned kPeriodMicroseconds = 20'000;
// A sound server may take a first block at once and then nothing for up to two seconds (one
// that nobody records works in such blocks until its stream's own pace takes over). The
// output plays steadily once it has asked for more at two moments this far apart.
constexpr std::chrono::milliseconds kSteadyAfter{50};
// How long the thread sleeps before it looks at the output again.
constexpr std::chrono::milliseconds kThreadLook{5};

struct PcmCloser {
    void operator()(snd_pcm_t *pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

// ALSA's errors are negative system error numbers, apart from a few of its own.
QString soundErrorText(int code) {
    if (code < 0 && -code < SND_ERROR_BEGIN)
        return -code == EBUSY ? QStringLiteral("von einem anderen Programm belegt")
                              : systemErrorText(-code);
    return QString::fromLocal8Bit(snd_strerror(code));
}

Failure alsaFailure(const QString &device, const QString &step, long code) {
    return Failure(
        error::DeviceIo,
        QStringLiteral("Tonausgabe %1, %2: %3").arg(device, step, soundErrorText(int(code))));
}

using Stream = SoundStream;

// Thrown out of a wait when the caller has asked the stream to stop.
struct StopRequested {};

// The stream's thread: everything that may wait for the sound server happens here.
class StreamThread {
  public:
    StreamThread(std::shared_ptr<Stream> stream, QString device, QString description,
                 SoundFormat format, qint64 wakeFrames)
        : stream_(std::move(stream)), device_(std::move(device)),
          description_(std::move(description)), format_(format), wakeFrames_(wakeFrames) {}

    void run() {
        try {
            open();
            play();
        } catch (const Failure &failure) {
            const std::lock_guard lock(stream_->mutex);
            if (!stream_->stopping)
                stream_->failure = failure;
        } catch (const StopRequested &) {
            snd_pcm_drop(pcm_.get());
        }
        // Closing may wait for the server too, so it happens here, before the end is told.
        pcm_.reset();
    }

  private:
    [[noreturn]] void fail(const QString &step, long code) const {
        throw alsaFailure(device_, step, code);
    }

    void open() {
        // A device that is gone is named as the operator chose it, not by ALSA's complaint.
        if (!soundOutputPresent(device_))
            throw soundOutputMissing(device_, description_);
        snd_pcm_t *raw = nullptr;
        // Opened without blocking: a device that another program holds fails at once, and no
        // write waits for room in the buffer, so that the thread keeps looking at the stream.
        if (const int rc = openPlayback(&raw, device_, SND_PCM_NONBLOCK); rc < 0)
            fail(u"öffnen"_s, rc);
        pcm_.reset(raw);
        const snd_pcm_format_t format =
            format_.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
        snd_pcm_hw_params_t *hardware = nullptr;
        snd_pcm_hw_params_alloca(&hardware);
        unsigned rate = unsigned(format_.sampleRate);
        unsigned bufferTime = kBufferMicroseconds;
        unsigned periodTime = kPeriodMicroseconds;
        for (const int rc :
             {snd_pcm_hw_params_any(pcm_.get(), hardware),
              snd_pcm_hw_params_set_rate_resample(pcm_.get(), hardware, 1),
              snd_pcm_hw_params_set_access(pcm_.get(), hardware, SND_PCM_ACCESS_RW_INTERLEAVED),
              snd_pcm_hw_params_set_format(pcm_.get(), hardware, format),
              snd_pcm_hw_params_set_channels(pcm_.get(), hardware, unsigned(format_.channels)),
              snd_pcm_hw_params_set_rate(pcm_.get(), hardware, rate, 0),
              snd_pcm_hw_params_set_buffer_time_near(pcm_.get(), hardware, &bufferTime, nullptr),
              snd_pcm_hw_params_set_period_time_near(pcm_.get(), hardware, &periodTime, nullptr),
              snd_pcm_hw_params(pcm_.get(), hardware)})
            if (rc < 0)
                fail(u"einstellen"_s, rc);
        snd_pcm_uframes_t period = 0;
        if (const int rc = snd_pcm_get_params(pcm_.get(), &bufferFrames_, &period); rc < 0)
            fail(u"einstellen"_s, rc);
    }

    void play() {
        for (;;) {
            const qint64 room = freeRoom();
            QByteArray chunk = room > 0 ? nextChunk(room) : QByteArray();
            if (!chunk.isEmpty())
                writeAll(chunk);
            if (!started_ && written_ > 0)
                startOutput();
            const qint64 sounded = soundedFrames();
            {
                const std::lock_guard lock(stream_->mutex);
                if (stream_->stopping)
                    throw StopRequested{};
                stream_->sounded = std::max(stream_->sounded, sounded);
                if (steady_ && stream_->sounded >= wakeFrames_)
                    stream_->running = true;
                if (stream_->finishing && stream_->pending.isEmpty() &&
                    stream_->sounded >= stream_->samplesEnd()) {
                    stream_->drained = true;
                    return;
                }
            }
            std::this_thread::sleep_for(kThreadLook);
        }
    }

    // Room in the output's buffer; an output that ran dry is made ready again, unless the
    // caller's samples were playing.
    qint64 freeRoom() {
        for (;;) {
            const snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_.get());
            if (room >= 0)
                return room;
            recover(u"schreiben"_s, room);
        }
    }

    // What goes next into the output: the caller's samples, and silence whenever none are
    // queued, so that the buffer stays full.
    QByteArray nextChunk(qint64 room) {
        const std::lock_guard lock(stream_->mutex);
        if (stream_->stopping)
            throw StopRequested{};
        const qint64 frames =
            std::min<qint64>(stream_->pending.size() / format_.frameBytes(), room);
        if (frames <= 0)
            return format_.silence(room);
        if (stream_->samplesStart < 0)
            stream_->samplesStart = written_;
        stream_->samplesWritten += frames;
        const QByteArray chunk = stream_->pending.left(frames * format_.frameBytes());
        stream_->pending.remove(0, chunk.size());
        return chunk + format_.silence(room - frames);
    }

    void writeAll(const QByteArray &chunk) {
        const qint64 frames = chunk.size() / format_.frameBytes();
        qint64 done = 0;
        while (done < frames) {
            const snd_pcm_sframes_t n =
                snd_pcm_writei(pcm_.get(), chunk.constData() + done * format_.frameBytes(),
                               snd_pcm_uframes_t(frames - done));
            if (n == -EAGAIN) {
                // The output has no room yet: a stop is looked at while it waits.
                {
                    const std::lock_guard lock(stream_->mutex);
                    if (stream_->stopping)
                        throw StopRequested{};
                }
                std::this_thread::sleep_for(kThreadLook);
                continue;
            }
            if (n < 0) {
                recover(u"schreiben"_s, n);
                continue;
            }
            done += n;
        }
        written_ += frames;
    }

    // A sound server may run the stream dry before it is started, or start it by itself.
    void startOutput() {
        switch (snd_pcm_state(pcm_.get())) {
        case SND_PCM_STATE_XRUN:
            recover(u"starten"_s, -EPIPE);
            break;
        case SND_PCM_STATE_RUNNING:
            started_ = true;
            break;
        default:
            if (const int rc = snd_pcm_start(pcm_.get()); rc < 0)
                recover(u"starten"_s, rc);
            else
                started_ = true;
        }
    }

    // Frames that have sounded. The output's delay alone is not enough: a sound server's
    // plugin counts it down by the clock, on and on while the server stands still. So it is
    // held to what the output has taken out of the buffer, which moves only when the server
    // really asks for more.
    qint64 soundedFrames() {
        if (!started_)
            return 0;
        snd_pcm_sframes_t room = 0;
        snd_pcm_sframes_t delay = 0;
        const int rc = snd_pcm_avail_delay(pcm_.get(), &room, &delay);
        if (rc < 0) {
            recover(u"ausspielen"_s, rc);
            return 0;
        }
        const qint64 taken = written_ - std::max<qint64>(qint64(bufferFrames_) - room, 0);
        noteTaken(taken);
        return std::clamp<qint64>(std::min(written_ - delay, taken), 0, written_);
    }

    void noteTaken(qint64 taken) {
        if (taken <= taken_)
            return;
        taken_ = taken;
        const auto now = std::chrono::steady_clock::now();
        if (!firstTake_)
            firstTake_ = now;
        else if (now - *firstTake_ >= kSteadyAfter)
            steady_ = true;
    }

    // An underrun or a suspend: the stream is made ready again and starts with the next write.
    // Once the caller's samples are in the output that would cut a tone, so it is a failure.
    void recover(const QString &step, long code) {
        {
            const std::lock_guard lock(stream_->mutex);
            if (stream_->samplesStart >= 0)
                fail(step, code);
        }
        if (const int rc = snd_pcm_recover(pcm_.get(), int(code), 1); rc < 0)
            fail(step, rc);
        started_ = false;
    }

    std::shared_ptr<Stream> stream_;
    QString device_;
    QString description_;
    SoundFormat format_;
    qint64 wakeFrames_;
    Pcm pcm_;
    snd_pcm_uframes_t bufferFrames_ = 0;
    qint64 written_ = 0;
    bool started_ = false;
    qint64 taken_ = 0;
    std::optional<std::chrono::steady_clock::time_point> firstTake_;
    bool steady_ = false;
};

} // namespace

void playThroughAlsa(const std::shared_ptr<SoundStream> &stream, const QString &device,
                     const QString &description, const SoundFormat &format, qint64 wakeFrames) {
    StreamThread(stream, device, description, format, wakeFrames).run();
}

} // namespace tarvik
