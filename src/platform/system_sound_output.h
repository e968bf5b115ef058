// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound output chosen by its stable name, played through the sound server or ALSA.

#include "platform/sound_output.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

namespace tarvik {

class SoundServerHold;
struct SoundStream;

// The sound stream on a sound output chosen by its stable name (see sound_outputs.h):
// "default", a sink of the sound server, or an ALSA device by its card's name. The sound
// server's sinks, and "default" while a sound server answers, are played through the server's
// own protocol (pulse_sound_stream.h), which starts at once with a short latency; ALSA names,
// and "default" on a machine without a server, through ALSA (alsa_sound_stream.h). Each
// start() opens a stream anew and the stream's end closes it. Between streams an output of the
// sound server can be held by a silent stream of its own (holdOutput()), so that the server
// neither suspends it nor works far ahead on it and the next stream sounds at once.
//
// A thread of its own plays each stream, so that a sound server that hangs holds up that
// thread and never the windows; the caller's side looks at it every few milliseconds, turns
// what it finds into the signals and gives up on a stream that has stopped moving: one that has
// not begun to play within kStartLimit of start(), and one that then stands still for
// kStallLimit.
class SystemSoundOutput : public SoundOutput {
  public:
    static constexpr std::chrono::milliseconds kStartLimit{2500};
    static constexpr std::chrono::milliseconds kStallLimit{1000};

    explicit SystemSoundOutput(QString output = QStringLiteral("default"),
                               QString description = {});
    ~SystemSoundOutput() override;

    void setOutput(const QString &output, const QString &description) override;
    // Holds this output between streams (sound_server_hold.h) until another is held or the
    // object ends; the output already held stays held as it is; an ALSA device is not held, since
    // no other program could use it meanwhile. A hold that has ended (the server or the sink gone)
    // is opened again after the next stream that drains. Opened while the program idles, not as a
    // stream starts: on PipeWire a hold starting beside a stream may stretch its tones by a few
    // milliseconds.
    void holdOutput(const QString &output);

    void start(const SoundFormat &format, std::chrono::milliseconds wake) override;
    void write(const QByteArray &samples) override;
    void finish() override;
    void stop() override;

  private:
    void look();
    void fail(const Failure &failure);
    void release();
    void reopenEndedHold();

    QString device_;
    QString description_;
    QString heldOutput_;
    std::unique_ptr<SoundServerHold> hold_;
    std::shared_ptr<SoundStream> stream_;
    // Streams told to stop whose thread may not have closed the device yet.
    std::vector<std::shared_ptr<SoundStream>> leaving_;
    QTimer lookTimer_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceProgress_;
    qint64 lastSounded_ = 0;
    qint64 reportedPlayed_ = 0;
    bool runningSignalled_ = false;
    bool moved_ = false; // the output has played something
};

} // namespace tarvik
