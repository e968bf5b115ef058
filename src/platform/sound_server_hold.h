// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A silent stream held open on a sink of the sound server between commands.

#include <QString>

#include <memory>

namespace tarvik {

// Holds a stream of silence open on the sound server's sink of that name (the server's default
// sink for "default"), on a thread of its own, from construction to destruction. While it runs
// the server neither suspends the sink nor lets it work ahead of what has sounded by more than a
// short latency (a sink with no stream on it renders up to two seconds ahead), so that a
// command's own stream sounds at once. It plays nothing audible and reports nothing: a server
// that does not answer, a sink that goes, any failure just ends it (ended()), and the command's
// own stream reports what it finds.
class SoundServerHold {
  public:
    explicit SoundServerHold(QString sink);
    // Closes the stream; a server that hangs holds up the caller at most a moment.
    ~SoundServerHold();
    SoundServerHold(const SoundServerHold &) = delete;
    SoundServerHold &operator=(const SoundServerHold &) = delete;

    const QString &sink() const { return sink_; }
    bool ended() const;

    struct State;

  private:
    QString sink_;
    std::shared_ptr<State> state_;
};

} // namespace tarvik
