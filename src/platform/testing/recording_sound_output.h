#pragma once

#include "platform/failure.h"
#include "platform/sound_output.h"

#include <QList>
#include <QStringList>

#include <map>

namespace tarvik::testing {

// Records every image it is asked to play instead of sounding it.
//
// Each call appends the image to `played` and, when an event log is given, one event:
// "play 105" for a tone clip (its number), "play ?" for any other image. A call that has been
// told to fail throws its Failure after recording, with " failed" added to its event.
class RecordingSoundOutput : public SoundOutput {
  public:
    // events may be shared with other recording seams so that a test sees the order of all.
    explicit RecordingSoundOutput(QStringList *events = nullptr) : events_(events) {}

    void play(const QByteArray &waveImage) override;

    // Calls to fail, by 1-based call number, with what each throws.
    void failCall(int call, const Failure &failure) { failures_.insert_or_assign(call, failure); }

    // Every image played (failed calls included), in order.
    QList<QByteArray> played;
    // The clip number of each image played, 0 for an image that is no tone clip.
    QList<int> playedClips;

  private:
    QStringList *events_;
    std::map<int, Failure> failures_;
};

// The number of the tone clip whose image is exactly these bytes, 0 if there is none.
int toneClipNumberOf(const QByteArray &waveImage);

} // namespace tarvik::testing
