#include "platform/alsa_sound_output.h"

#include "platform/system_error_text.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace tarvik {

// What the caller's side and the stream's thread share, under the mutex.
struct AlsaSoundOutput::Stream {
    std::mutex mutex;
    std::condition_variable endedChanged;
    // From the caller.
    QByteArray pending; // samples not yet handed to ALSA
    bool finishing = false;
    bool stopping = false;
    // From the thread, in frames of the whole stream, wake-up silence included.
    qint64 written = 0;
    qint64 played = 0;
    qint64 samplesStart = -1; // where the caller's samples begin
    qint64 samplesWritten = 0;
    bool drained = false;
    std::optional<Failure> failure;
    bool ended = false;
};

namespace {

// The output's own buffer. Long enough that a busy machine does not starve it in the middle of
// a tone (a tone cut in two reaches the controller as a repeated digit); what it holds is
// dropped at once by stop(). Its periods are short, so that the output starts on little.
constexpr unsigned kBufferMicroseconds = 500'000;
constexpr unsigned kPeriodMicroseconds = 20'000;
// While no samples are queued, this much silence (and at least one and a half periods) is kept
// ahead of the output, so that it keeps playing and the samples, when they come, follow it
// closely.
constexpr std::chrono::milliseconds kSilenceAhead{60};
// How long the thread sleeps before it looks at the output again.
constexpr std::chrono::milliseconds kThreadLook{5};
// How often the caller's side looks at the stream.
constexpr int kCallerLookMs = 5;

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

using Stream = AlsaSoundOutput::Stream;

// The stream's thread: everything that may wait for the sound server happens here.
class StreamThread {
  public:
    StreamThread(std::shared_ptr<Stream> stream, QString device, SoundFormat format)
        : stream_(std::move(stream)), device_(std::move(device)), format_(format) {}

    void run() {
        try {
            open();
            play();
        } catch (const Failure &failure) {
            const std::lock_guard lock(stream_->mutex);
            if (!stream_->stopping)
                stream_->failure = failure;
        }
        // Closing may wait for the server too, so it happens here, before the end is told.
        pcm_.reset();
        const std::lock_guard lock(stream_->mutex);
        stream_->ended = true;
        stream_->endedChanged.notify_all();
    }

  private:
    [[noreturn]] void fail(const QString &step, long code) const {
        throw alsaFailure(device_, step, code);
    }

    void open() {
        snd_pcm_t *raw = nullptr;
        // Opened without blocking: a device that another program holds fails at once, and no
        // write waits for room in the buffer, so that the thread keeps looking at the stream.
        if (const int rc = snd_pcm_open(&raw, device_.toLocal8Bit().constData(),
                                        SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
            rc < 0)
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
        // The output starts, and after running dry starts again, as soon as it holds one
        // period: a sound server would otherwise wait for a full buffer, which the silence
        // kept ahead never fills.
        snd_pcm_sw_params_t *software = nullptr;
        snd_pcm_sw_params_alloca(&software);
        if (const int rc = snd_pcm_sw_params_current(pcm_.get(), software); rc < 0)
            fail(u"einstellen"_s, rc);
        snd_pcm_sw_params_set_start_threshold(pcm_.get(), software, period);
        if (const int rc = snd_pcm_sw_params(pcm_.get(), software); rc < 0)
            fail(u"einstellen"_s, rc);
        silenceAhead_ = std::max(format_.framesIn(kSilenceAhead), qint64(period) * 3 / 2);
    }

    void play() {
        for (;;) {
            snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_.get());
            if (room < 0) {
                recover(u"schreiben"_s, room);
                continue;
            }
            const qint64 queued = std::max<qint64>(qint64(bufferFrames_) - room, 0);

            QByteArray chunk;
            bool samples = false;
            bool lastWritten = false;
            {
                const std::lock_guard lock(stream_->mutex);
                if (stream_->stopping) {
                    snd_pcm_drop(pcm_.get());
                    return;
                }
                const qint64 pendingFrames = stream_->pending.size() / format_.frameBytes();
                if (pendingFrames > 0) {
                    const qint64 frames = std::min<qint64>(pendingFrames, room);
                    chunk = stream_->pending.left(frames * format_.frameBytes());
                    stream_->pending.remove(0, chunk.size());
                    samples = true;
                } else if (!stream_->finishing) {
                    const qint64 frames = std::clamp<qint64>(silenceAhead_ - queued, 0, room);
                    chunk = format_.silence(frames);
                } else {
                    lastWritten = true;
                }
            }

            if (!chunk.isEmpty())
                writeAll(chunk, samples);
            if (!started_ && written_ > 0)
                startOutput();
            const qint64 played = playedFrames();

            {
                const std::lock_guard lock(stream_->mutex);
                stream_->written = written_;
                stream_->played = std::max(stream_->played, played);
                if (lastWritten && played >= written_) {
                    stream_->drained = true;
                    return;
                }
            }
            std::this_thread::sleep_for(kThreadLook);
        }
    }

    void writeAll(const QByteArray &chunk, bool samples) {
        const qint64 frames = chunk.size() / format_.frameBytes();
        qint64 done = 0;
        while (done < frames) {
            const snd_pcm_sframes_t n =
                snd_pcm_writei(pcm_.get(), chunk.constData() + done * format_.frameBytes(),
                               snd_pcm_uframes_t(frames - done));
            if (n == -EAGAIN) {
                std::this_thread::sleep_for(kThreadLook);
                continue;
            }
            if (n < 0) {
                recover(u"schreiben"_s, n);
                continue;
            }
            if (samples && n > 0) {
                const std::lock_guard lock(stream_->mutex);
                if (stream_->samplesStart < 0)
                    stream_->samplesStart = written_ + done;
                stream_->samplesWritten += n;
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

    // Frames that have sounded: those written less those the output still holds.
    qint64 playedFrames() {
        if (!started_)
            return 0;
        snd_pcm_sframes_t delay = 0;
        const int rc = snd_pcm_delay(pcm_.get(), &delay);
        if (rc == -EPIPE) {
            // The output ran dry: everything written has sounded.
            recover(u"ausspielen"_s, rc);
            return written_;
        }
        if (rc < 0)
            fail(u"ausspielen"_s, rc);
        return std::clamp<qint64>(written_ - delay, 0, written_);
    }

    // An underrun or a suspend: the stream is made ready again and starts with the next write.
    void recover(const QString &step, long code) {
        if (const int rc = snd_pcm_recover(pcm_.get(), int(code), 1); rc < 0)
            fail(step, rc);
        started_ = false;
    }

    std::shared_ptr<Stream> stream_;
    QString device_;
    SoundFormat format_;
    Pcm pcm_;
    snd_pcm_uframes_t bufferFrames_ = 0;
    qint64 silenceAhead_ = 0;
    qint64 written_ = 0;
    bool started_ = false;
};

} // namespace

AlsaSoundOutput::AlsaSoundOutput(QString device, std::chrono::milliseconds stallMargin)
    : device_(std::move(device)), stallMargin_(stallMargin) {
    lookTimer_.setInterval(kCallerLookMs);
    lookTimer_.setTimerType(Qt::PreciseTimer);
    connect(&lookTimer_, &QTimer::timeout, this, &AlsaSoundOutput::look);
}

AlsaSoundOutput::~AlsaSoundOutput() {
    release();
    // At the program's end every device is closed properly, unless a sound server hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (const std::shared_ptr<Stream> &stream : std::as_const(leaving_)) {
        std::unique_lock lock(stream->mutex);
        stream->endedChanged.wait_until(lock, deadline, [&] { return stream->ended; });
    }
}

void AlsaSoundOutput::start(const SoundFormat &format, std::chrono::milliseconds wake) {
    release();
    stream_ = std::make_shared<Stream>();
    format_ = format;
    wakeFrames_ = format.framesIn(wake);
    lastPlayed_ = 0;
    reportedPlayed_ = 0;
    runningSignalled_ = false;
    // The thread owns a share of the stream, so that one held up by a hanging server can be
    // left behind safely.
    std::thread([thread = StreamThread(stream_, device_, format)]() mutable {
        thread.run();
    }).detach();
    sinceProgress_.start();
    lookTimer_.start();
}

void AlsaSoundOutput::write(const QByteArray &samples) {
    if (!stream_)
        return;
    const std::lock_guard lock(stream_->mutex);
    stream_->pending += samples;
}

void AlsaSoundOutput::finish() {
    if (!stream_)
        return;
    const std::lock_guard lock(stream_->mutex);
    stream_->finishing = true;
}

void AlsaSoundOutput::stop() {
    release();
}

void AlsaSoundOutput::release() {
    lookTimer_.stop();
    std::erase_if(leaving_, [](const std::shared_ptr<Stream> &stream) {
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

void AlsaSoundOutput::look() {
    if (!stream_)
        return;
    qint64 sounded = 0;
    qint64 unplayed = 0;
    qint64 samplesPlayed = 0;
    bool isDrained = false;
    std::optional<Failure> failure;
    bool ended = false;
    {
        const std::lock_guard lock(stream_->mutex);
        sounded = stream_->played;
        unplayed = stream_->written - sounded + stream_->pending.size() / format_.frameBytes();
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
    if (!runningSignalled_ && sounded >= wakeFrames_) {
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
        emit drained();
        return;
    }
    if (ended) {
        fail(Failure(error::DeviceIo, QStringLiteral("Tonausgabe %1 beendet").arg(device_)));
        return;
    }

    if (sounded > lastPlayed_) {
        lastPlayed_ = sounded;
        sinceProgress_.start();
        return;
    }
    const qint64 stillToPlayMs = unplayed * 1000 / format_.sampleRate;
    if (sinceProgress_.elapsed() > stillToPlayMs + stallMargin_.count())
        fail(Failure(error::DeviceIo, QStringLiteral("Tonausgabe %1 hängt: seit %2 ms kein "
                                                     "Fortschritt")
                                          .arg(device_)
                                          .arg(sinceProgress_.elapsed())));
}

void AlsaSoundOutput::fail(const Failure &failure) {
    release();
    emit failed(failure);
}

} // namespace tarvik
