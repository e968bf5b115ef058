#pragma once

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
// for the sound server. start() opens the stream and plays silence until samples come, so that
// a suspended output wakes before anything that matters is played; write() queues samples,
// finish() says that no more come, stop() drops whatever is left at once.
//
// What happens is told by signals, on the caller's thread: running() once the wake-up silence
// has sounded, played() as the written samples sound, drained() when the last one has left the
// output, failed() on the first failure. Nothing follows drained(), failed() or stop(). A
// stream that makes no progress for about a second longer than it still has to play has
// failed: no wait on the output lasts for ever.
//
// Not responsible for what is played, nor for keying anything.
class SoundOutput : public QObject {
    Q_OBJECT
  public:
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
