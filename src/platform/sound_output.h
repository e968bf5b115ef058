// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sound output that plays one stream and tells how far it has sounded. Implemented by
// SystemSoundOutput, and RecordingSoundOutput in tests.

#include "platform/failure.h"

#include <QByteArray>
#include <QObject>

#include <chrono>

namespace tarvik {

// The sample format of a sound stream.
struct SoundFormat {
    int channels = 1;
    int sampleRate = 11025;
    int bitsPerSample = 8; // 8 (unsigned) or 16 (signed, little-endian)

    qsizetype frameBytes() const { return qsizetype(channels) * bitsPerSample / 8; }
    qint64 framesIn(std::chrono::milliseconds time) const {
        return qint64(time.count()) * sampleRate / 1000;
    }
    // The samples of silence lasting this many frames.
    QByteArray silence(qint64 frames) const;
};

// One stream on the default sound output, played while the caller goes on: no call here waits
// for the sound server.
//
// start() opens the stream and plays silence until samples come. write() queues the samples
// behind whatever the output holds (up to its buffer of silence); a stream takes its samples in
// one write(), since the output fills with silence whenever none are queued. finish() says that
// no more come, stop() drops whatever is left at once.
//
// What happens is told by signals, on the caller's thread: running() once the output plays
// steadily and at least `wake` of silence has sounded, so that a suspended output is awake and
// samples written from then on sound without a break (a sound server wakes its own outputs, so
// a stream on one runs as soon as the server has accepted it); played() as the written samples
// sound; drained() when the last of them has sounded; failed() on the first failure. Nothing
// follows drained(), failed() or stop(). Sounded means that the output has really taken the samples
// and played them, not that a clock says they should have: a sound server that stands still
// holds the position where it is.
//
// A stream that does not run within a few seconds of start() has failed; so has one that, once
// running, makes no progress for a second, whatever is still to play, and one that runs dry
// while written samples are in it (a tone cut in two reaches a DTMF decoder as two).
//
// Not responsible for what is played, nor for keying anything.
class SoundOutput : public QObject {
    Q_OBJECT
  public:
    // The output the next start() plays to, by its stable name ("default", a sink of the sound
    // server, an ALSA card's name); the description names it in the report when it is gone.
    virtual void setOutput(const QString &output, const QString &description) = 0;
    virtual void start(const SoundFormat &format, std::chrono::milliseconds wake) = 0;
    virtual void write(const QByteArray &samples) = 0;
    virtual void finish() = 0;
    virtual void stop() = 0;

  signals:
    void running();
    // Frames of the written samples (not the wake-up silence) that have sounded so far.
    void played(qint64 frames);
    void drained();
    void failed(const tarvik::Failure &failure);
};

} // namespace tarvik
