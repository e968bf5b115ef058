// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sound output that records what it is asked and plays as the test says.

#include "platform/failure.h"
#include "platform/sound_output.h"

#include <QStringList>

namespace tarvik::testing {

// A sound output that records what it is asked instead of sounding it, and plays as the test
// says.
//
// Events (appended to the shared log when one is given):
//   "sound start 11025 Hz, wake 100 ms"   start(format, wake)
//   "sound write 5000"                    write(samples), in frames
//   "sound finish", "sound stop"          finish(), stop() of a stream that has not ended
//   "sound running", "sound drained", "sound failed"   the signals it gives
//
// By default it plays at once, each step from the event loop: running() after start(), and
// after finish() played() with every frame written and drained(). failAt makes the stream fail
// instead, with `failure`: Opening in place of running(), Playing after half the frames have
// sounded, Draining after all of them. With `held` it gives no signal by itself: the test
// calls run(), play(), drain() and fail().
class RecordingSoundOutput : public SoundOutput {
  public:
    enum class FailAt { Never, Opening, Playing, Draining };

    // events may be shared with other recording seams so that a test sees the order of all.
    explicit RecordingSoundOutput(QStringList *events = nullptr) : events_(events) {}

    void setOutput(const QString &name, const QString &description) override {
        output = name;
        outputDescription = description;
    }
    void start(const SoundFormat &format, std::chrono::milliseconds wake) override;
    void write(const QByteArray &samples) override;
    void finish() override;
    void stop() override;

    void run();
    void play(qint64 frames);
    void drain();
    void fail();

    FailAt failAt = FailAt::Never;
    Failure failure{error::DeviceIo, QStringLiteral("Tonausgabe default: Eingabe-/Ausgabefehler")};
    bool held = false;

    QString output = QStringLiteral("default");
    QString outputDescription;
    SoundFormat format;
    // Every sample written since the last start().
    QByteArray written;
    int starts = 0;
    bool active() const { return active_; }

  private:
    void record(const QString &event);
    qint64 writtenFrames() const { return written.size() / format.frameBytes(); }
    // Runs the step from the event loop, unless the stream has ended by then.
    void later(void (RecordingSoundOutput::*step)());
    void playHalfAndFail();
    void playAllAndFail();
    void playAllAndDrain();

    QStringList *events_;
    bool active_ = false;
    int generation_ = 0;
};

} // namespace tarvik::testing
