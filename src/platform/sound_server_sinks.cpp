// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_server_sinks.h"

#include "platform/pulse_connection.h"
#include "platform/sound_server_errors.h"

#include <chrono>

namespace tarvik {

namespace {

// How long a sound server may take to answer: a local one answers within milliseconds, and
// the list is read while the operator waits for it.
constexpr std::chrono::milliseconds kAnswerLimit{1000};

struct Listing {
    QList<SoundOutputEntry> sinks;
    bool done = false;
};

void addSink(pa_context *, const pa_sink_info *info, int last, void *data) {
    auto *listing = static_cast<Listing *>(data);
    if (last != 0) {
        listing->done = true;
        return;
    }
    listing->sinks.append({QString::fromUtf8(info->name), QString::fromUtf8(info->description)});
}

// One connection to the server, ended whichever way the listing ends.
class Connection {
  public:
    Connection() = default;
    ~Connection() {
        if (operation_)
            pa_operation_unref(operation_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QList<SoundOutputEntry> sinks() {
        // A server that is not running has no sinks to offer.
        if (!server_.connect())
            fail();
        Listing listing;
        const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
        while (!listing.done) {
            const pa_context_state_t state = pa_context_get_state(server_.context());
            if (!PA_CONTEXT_IS_GOOD(state))
                fail();
            if (state == PA_CONTEXT_READY && !operation_)
                operation_ = pa_context_get_sink_info_list(server_.context(), addSink, &listing);
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                throw Failure(error::DeviceIo,
                              QStringLiteral("Tonserver antwortet nicht innerhalb von %1 ms")
                                  .arg(kAnswerLimit.count()));
            pa_mainloop *loop = server_.loop();
            if (pa_mainloop_prepare(loop, int(left.count())) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                fail();
        }
        return listing.sinks;
    }

  private:
    [[noreturn]] void fail() const {
        throw Failure(error::DeviceIo,
                      QStringLiteral("Tonserver: %1")
                          .arg(soundServerErrorText(pa_context_errno(server_.context()))));
    }

    PulseConnection server_;
    pa_operation *operation_ = nullptr;
};

} // namespace

QList<SoundOutputEntry> soundServerSinks() {
    Connection connection;
    return connection.sinks();
}

} // namespace tarvik
