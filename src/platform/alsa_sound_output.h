#pragma once

#include "platform/sound_output.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

namespace tarvik {

// The sound stream on a sound output chosen by its stable name (see sound_outputs.h):
// "default", a sink of the sound server, or an ALSA device by its card's name. A thread of its own
// opens the device, keeps the output's buffer full (samples, or silence while none are queued) and
// follows the output's position, so that a sound server that hangs holds up that thread and never
// the windows; the caller's side looks at it every few milliseconds, turns what it finds into the
// signals and gives up on a stream that has stopped moving. Each start() opens the device anew and
// the stream's end closes it, so that no sound device is held between commands. Before it opens,
// the thread looks the output up: one that is gone fails with soundOutputMissing() before running()
// could be told, so that nothing is keyed. Failures carry error::DeviceIo and ALSA's error text.
class AlsaSoundOutput : public SoundOutput {
  public:
    explicit AlsaSoundOutput(QString output = QStringLiteral("default"), QString description = {});
    ~AlsaSoundOutput() override;

    void setOutput(const QString &output, const QString &description) override;

    void start(const SoundFormat &format, std::chrono::milliseconds wake) override;
    void write(const QByteArray &samples) override;
    void finish() override;
    void stop() override;

    struct Stream; // shared with the stream's thread

  private:
    void look();
    void fail(const Failure &failure);
    void release();

    QString device_;
    QString description_;
    std::shared_ptr<Stream> stream_;
    // Streams told to stop whose thread may not have closed the device yet.
    std::vector<std::shared_ptr<Stream>> leaving_;
    SoundFormat format_;
    qint64 wakeFrames_ = 0;
    QTimer lookTimer_;
    QElapsedTimer sinceStart_;
    QElapsedTimer sinceProgress_;
    qint64 lastSounded_ = 0;
    qint64 reportedPlayed_ = 0;
    bool runningSignalled_ = false;
};

} // namespace tarvik
