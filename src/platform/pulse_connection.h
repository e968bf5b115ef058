// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A connection to the sound server on a main loop of its own, and the buffer our streams ask for.

#include <pulse/pulseaudio.h>

#include <chrono>

namespace tarvik {

// A main loop and a context on it, closed and freed at the end, whatever else the owner still
// holds of the server (operations, streams) given back first by the owner.
class PulseConnection {
  public:
    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    pa_mainloop *loop() const { return loop_; }
    pa_context *context() const { return context_; }
    // Starts connecting; false when that is refused at once. Never starts a server: one started
    // for us would not be the one the operator set up.
    bool connect();

  private:
    pa_mainloop *loop_;
    pa_context *context_;
};

// How far the server's output holds ahead of what has sounded: short, so that a command goes on
// the air at once. The server asks for more in steps of this size, early, before its output runs
// low.
inline constexpr std::chrono::microseconds kServerOutputLatency{20'000};

// The buffer of a playback stream: `length` of it held in the server, topped up in steps of
// kServerOutputLatency, with the server's own choice for the rest.
pa_buffer_attr playbackBuffer(const pa_sample_spec &sampleSpec, std::chrono::microseconds length);

} // namespace tarvik
