// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse_connection.h"

namespace tarvik {

// The context is made on the loop's API, so the loop must exist first.
PulseConnection::PulseConnection()
    : loop_(pa_mainloop_new()), context_(pa_context_new(pa_mainloop_get_api(loop_), "tarvik16")) {}

PulseConnection::~PulseConnection() {
    // The context is disconnected and released before the loop it runs on is freed.
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_mainloop_free(loop_);
}

bool PulseConnection::connect() {
    // NOAUTOSPAWN starts no server when none is running. True means only that connecting has
    // begun; the outcome arrives later through the loop.
    return pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

pa_buffer_attr playbackBuffer(const pa_sample_spec &sampleSpec, std::chrono::microseconds length) {
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    // The target fill is length in bytes: 100 ms of 48 kHz 16-bit stereo gives 19200. Fields set
    // to -1 are left to the server.
    buffer.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(length.count()), &sampleSpec));
    buffer.prebuf = uint32_t(-1);
    buffer.minreq =
        uint32_t(pa_usec_to_bytes(pa_usec_t(kServerOutputLatency.count()), &sampleSpec));
    buffer.fragsize = uint32_t(-1);
    return buffer;
}

} // namespace tarvik
