// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse_sound_stream.h"

#include "platform/pulse_connection.h"
#include "platform/sound_outputs.h"
#include "platform/sound_server_errors.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace tarvik {

namespace {

// What the server holds of the stream besides: long enough that a busy machine does not leave it
// without samples in the middle of a tone. It is played from on the server's own thread; this
// thread only tops it up now and then, and a stop drops it.
constexpr std::chrono::microseconds kBuffer{300'000};
// How long the thread waits for the server before it looks at the caller's side again.
constexpr std::chrono::microseconds kLook{5'000};

// Thrown out of a wait when the caller has asked the stream to stop.
struct StopRequested {};
// Thrown when no server answers the connection at all.
struct NoServer {};

class ServerStream {
  public:
    ServerStream(std::shared_ptr<SoundStream> stream, QString sink, QString description,
                 SoundFormat format)
        : shared_(std::move(stream)), sink_(std::move(sink)), description_(std::move(description)),
          format_(format), named_(sink_ != QLatin1String("default")), loop_(server_.loop()),
          context_(server_.context()) {}

    ~ServerStream() {
        for (pa_operation *operation : {timing_, drain_, subscription_})
            if (operation) {
                pa_operation_cancel(operation);
                pa_operation_unref(operation);
            }
        if (stream_) {
            pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
            pa_stream_set_moved_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    }
    ServerStream(const ServerStream &) = delete;
    ServerStream &operator=(const ServerStream &) = delete;

    bool run() {
        try {
            connect();
            open();
            play();
        } catch (const NoServer &) {
            return false;
        } catch (const Failure &failure) {
            const std::lock_guard lock(shared_->mutex);
            if (!shared_->stopping)
                shared_->failure = failure;
        } catch (const StopRequested &) {
            // Disconnecting drops whatever the server still holds.
        }
        return true;
    }

  private:
    [[noreturn]] void fail(const QString &step) const { fail(step, pa_context_errno(context_)); }
    [[noreturn]] void fail(const QString &step, int code) const {
        throw Failure(error::DeviceIo,
                      u"Tonausgabe %1, %2: %3"_s.arg(sink_, step, soundServerErrorText(code)));
    }

    void lookAtCaller() const {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->stopping)
            throw StopRequested{};
    }

    void iterate(const QString &step) {
        if (pa_mainloop_prepare(loop_, int(kLook.count())) < 0 || pa_mainloop_poll(loop_) < 0 ||
            pa_mainloop_dispatch(loop_) < 0)
            fail(step);
    }

    void connect() {
        if (!server_.connect())
            throw NoServer{};
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state == PA_CONTEXT_READY)
                return;
            if (!PA_CONTEXT_IS_GOOD(state))
                throw NoServer{};
            lookAtCaller();
            iterate(u"verbinden"_s);
        }
    }

    void open() {
        // Always 16 bits: PipeWire pads a stream's end with zero bytes, which in 8-bit
        // unsigned samples are the lowest level, not silence, and sound as a thump.
        const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, uint32_t(format_.sampleRate),
                                        uint8_t(format_.channels)};
        stream_ = pa_stream_new(context_, "DTMF", &sampleSpec, nullptr);
        if (!stream_)
            fail(u"öffnen"_s);
        pa_stream_set_underflow_callback(stream_, &ServerStream::onUnderflow, this);
        pa_stream_set_moved_callback(stream_, &ServerStream::onMoved, this);
        const pa_buffer_attr buffer = playbackBuffer(sampleSpec, kBuffer);
        // A chosen sink is kept: tones moved to another output would key the transmitter
        // while they sound elsewhere.
        const auto flags =
            pa_stream_flags_t(PA_STREAM_EARLY_REQUESTS | (named_ ? PA_STREAM_DONT_MOVE : 0));
        const QByteArray device = sink_.toUtf8();
        if (pa_stream_connect_playback(stream_, named_ ? device.constData() : nullptr, &buffer,
                                       flags, nullptr, nullptr) < 0)
            fail(u"öffnen"_s);
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            if (state == PA_STREAM_READY)
                break;
            if (!PA_STREAM_IS_GOOD(state))
                streamFailed(u"öffnen"_s);
            lookAtCaller();
            iterate(u"öffnen"_s);
        }
        sinkIndex_ = pa_stream_get_device_index(stream_);
        if (named_) {
            pa_context_set_subscribe_callback(context_, &ServerStream::onEvent, this);
            subscription_ =
                pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr);
        }
        const std::lock_guard lock(shared_->mutex);
        shared_->running = true;
    }

    // A chosen sink that is gone is named as the operator chose it.
    [[noreturn]] void streamFailed(const QString &step) const {
        const int code = pa_context_errno(context_);
        if (named_ && (sinkGone_ || code == PA_ERR_NOENTITY || code == PA_ERR_KILLED))
            throw soundOutputMissing(sink_, description_);
        fail(step, code);
    }

    void play() {
        for (;;) {
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) || sinkGone_)
                streamFailed(u"ausspielen"_s);
            if (moved_)
                throw Failure(error::DeviceIo,
                              u"Tonausgabe %1: der Tonserver hat die Töne auf eine andere "
                              "Ausgabe gelegt"_s.arg(sink_));
            if (drained_) {
                const std::lock_guard lock(shared_->mutex);
                shared_->sounded = std::max(shared_->sounded, written_);
                shared_->drained = true;
                return;
            }
            writeWhatFits();
            if (underflowed_ && !allWritten_)
                throw Failure(error::DeviceIo,
                              u"Tonausgabe %1, ausspielen: dem Tonserver gingen die Töne aus; "
                              "ein Ton wäre zerrissen"_s.arg(sink_));
            if (allWritten_ && !drain_)
                drain_ = pa_stream_drain(stream_, &ServerStream::onDrained, this);
            if (!timing_)
                timing_ = pa_stream_update_timing_info(stream_, &ServerStream::onTiming, this);
            iterate(u"ausspielen"_s);
        }
    }

    void writeWhatFits() {
        const size_t room = pa_stream_writable_size(stream_);
        if (room == size_t(-1))
            streamFailed(u"schreiben"_s);
        QByteArray chunk;
        {
            const std::lock_guard lock(shared_->mutex);
            if (shared_->stopping)
                throw StopRequested{};
            const qint64 frames = std::min<qint64>(shared_->pending.size() / format_.frameBytes(),
                                                   qint64(room) / (2 * format_.channels));
            if (frames > 0) {
                if (shared_->samplesStart < 0)
                    shared_->samplesStart = 0;
                shared_->samplesWritten += frames;
                chunk = shared_->pending.left(frames * format_.frameBytes());
                shared_->pending.remove(0, chunk.size());
            }
            allWritten_ = shared_->finishing && shared_->pending.isEmpty();
        }
        if (chunk.isEmpty())
            return;
        written_ += chunk.size() / format_.frameBytes();
        if (format_.bitsPerSample == 8)
            chunk = widened(chunk);
        if (pa_stream_write(stream_, chunk.constData(), size_t(chunk.size()), nullptr, 0,
                            PA_SEEK_RELATIVE) < 0)
            streamFailed(u"schreiben"_s);
    }

    // 8-bit unsigned samples as 16-bit signed little-endian ones of the same level.
    static QByteArray widened(const QByteArray &samples) {
        QByteArray wide(samples.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < samples.size(); ++i) {
            const auto value = qint16((int(quint8(samples[i])) - 128) * 256);
            wide[2 * i] = char(value & 0xff);
            wide[2 * i + 1] = char((value >> 8) & 0xff);
        }
        return wide;
    }

    // What has sounded: what the server has taken of the stream, less what its output still
    // holds. The server's read position moves only as it really plays, so a server that stands
    // still holds it where it is.
    static void onTiming(pa_stream *stream, int success, void *data) {
        auto *self = static_cast<ServerStream *>(data);
        pa_operation_unref(self->timing_);
        self->timing_ = nullptr;
        const pa_timing_info *timing = success ? pa_stream_get_timing_info(stream) : nullptr;
        if (!timing || timing->read_index_corrupt)
            return;
        const pa_sample_spec *sampleSpec = pa_stream_get_sample_spec(stream);
        const qint64 taken = timing->read_index / qint64(pa_frame_size(sampleSpec));
        // The output has played on since the server measured, but never past what it took.
        pa_usec_t since = 0;
        if (timing->playing)
            since = pa_timeval_age(&timing->timestamp);
        const qint64 inOutput = std::max<qint64>(qint64(timing->sink_usec) - qint64(since), 0) *
                                sampleSpec->rate / 1'000'000;
        const qint64 sounded = std::clamp<qint64>(taken - inOutput, 0, self->written_);
        const std::lock_guard lock(self->shared_->mutex);
        self->shared_->sounded = std::max(self->shared_->sounded, sounded);
    }

    static void onDrained(pa_stream *, int success, void *data) {
        auto *self = static_cast<ServerStream *>(data);
        if (success)
            self->drained_ = true;
    }

    static void onUnderflow(pa_stream *, void *data) {
        static_cast<ServerStream *>(data)->underflowed_ = true;
    }

    static void onMoved(pa_stream *stream, void *data) {
        auto *self = static_cast<ServerStream *>(data);
        if (self->named_ && pa_stream_get_device_index(stream) != self->sinkIndex_)
            self->moved_ = true;
    }

    static void onEvent(pa_context *, pa_subscription_event_type_t type, uint32_t index,
                        void *data) {
        auto *self = static_cast<ServerStream *>(data);
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK &&
            (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE &&
            index == self->sinkIndex_)
            self->sinkGone_ = true;
    }

    std::shared_ptr<SoundStream> shared_;
    QString sink_;
    QString description_;
    SoundFormat format_;
    bool named_;
    PulseConnection server_;
    pa_mainloop *loop_;
    pa_context *context_;
    pa_stream *stream_ = nullptr;
    pa_operation *timing_ = nullptr;
    pa_operation *drain_ = nullptr;
    pa_operation *subscription_ = nullptr;
    uint32_t sinkIndex_ = PA_INVALID_INDEX;
    qint64 written_ = 0;
    bool allWritten_ = false;
    bool drained_ = false;
    bool underflowed_ = false;
    bool moved_ = false;
    bool sinkGone_ = false;
};

} // namespace

bool playThroughSoundServer(const std::shared_ptr<SoundStream> &stream, const QString &sink,
                            const QString &description, const SoundFormat &format) {
    return ServerStream(stream, sink, description, format).run();
}

} // namespace tarvik
