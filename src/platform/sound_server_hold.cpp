// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_server_hold.h"

#include "platform/pulse_connection.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvik {

struct SoundServerHold::State {
    std::mutex mutex;
    std::condition_variable endedChanged;
    pa_mainloop *loop = nullptr; // while the thread runs it, so that a stop can wake it
    bool stopping = false;
    bool ended = false;
};

namespace {

// A command's stream asks for the same steps (playbackBuffer()), so that the sink never works
// further ahead than a command would let it.
constexpr std::chrono::microseconds kBuffer{100'000};
// How long closing may hold up the caller when the server does not answer.
constexpr std::chrono::milliseconds kCloseLimit{500};

class HeldStream {
  public:
    HeldStream(SoundServerHold::State &state, const QString &sink)
        : state_(state), sink_(sink.toUtf8()), named_(sink != QLatin1String("default")) {
        const std::lock_guard lock(state_.mutex);
        state_.loop = server_.loop();
    }

    ~HeldStream() {
        {
            const std::lock_guard lock(state_.mutex);
            state_.loop = nullptr;
        }
        if (stream_) {
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
    }
    HeldStream(const HeldStream &) = delete;
    HeldStream &operator=(const HeldStream &) = delete;

    // Until stopped or failed.
    void run() {
        if (!server_.connect())
            return;
        while (going()) {
            if (!stream_ && pa_context_get_state(server_.context()) == PA_CONTEXT_READY && !open())
                return;
            if (pa_mainloop_iterate(server_.loop(), 1, nullptr) < 0)
                return;
        }
    }

  private:
    bool going() {
        {
            const std::lock_guard lock(state_.mutex);
            if (state_.stopping)
                return false;
        }
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(server_.context())))
            return false;
        return !stream_ || PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
    }

    // At the sink's own rate and channels, so that the server converts nothing.
    bool open() {
        const pa_sample_spec sampleSpec{PA_SAMPLE_S16LE, 48000, 1};
        stream_ = pa_stream_new(server_.context(), "DTMF bereit", &sampleSpec, nullptr);
        if (!stream_)
            return false;
        pa_stream_set_write_callback(stream_, &HeldStream::onWrite, this);
        const pa_buffer_attr buffer = playbackBuffer(sampleSpec, kBuffer);
        // Held on the chosen sink only: elsewhere it would keep another output busy.
        const auto flags =
            pa_stream_flags_t(PA_STREAM_EARLY_REQUESTS | PA_STREAM_FIX_RATE |
                              PA_STREAM_FIX_CHANNELS | (named_ ? PA_STREAM_DONT_MOVE : 0));
        return pa_stream_connect_playback(stream_, named_ ? sink_.constData() : nullptr, &buffer,
                                          flags, nullptr, nullptr) >= 0;
    }

    static void onWrite(pa_stream *stream, size_t bytes, void *data) {
        std::vector<char> &zeros = static_cast<HeldStream *>(data)->zeros_;
        if (zeros.size() < bytes)
            zeros.resize(bytes);
        pa_stream_write(stream, zeros.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
    }

    SoundServerHold::State &state_;
    QByteArray sink_;
    bool named_;
    PulseConnection server_;
    pa_stream *stream_ = nullptr;
    std::vector<char> zeros_; // 16-bit silence
};

} // namespace

SoundServerHold::SoundServerHold(QString sink)
    : sink_(std::move(sink)), state_(std::make_shared<State>()) {
    // The thread owns a share of the state, so that one held up by a hanging server can be
    // left behind safely.
    std::thread([state = state_, sink = sink_] {
        HeldStream(*state, sink).run();
        const std::lock_guard lock(state->mutex);
        state->ended = true;
        state->endedChanged.notify_all();
    }).detach();
}

SoundServerHold::~SoundServerHold() {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    if (state_->loop)
        pa_mainloop_wakeup(state_->loop);
    state_->endedChanged.wait_for(lock, kCloseLimit, [this] { return state_->ended; });
}

bool SoundServerHold::ended() const {
    const std::lock_guard lock(state_->mutex);
    return state_->ended;
}

} // namespace tarvik
