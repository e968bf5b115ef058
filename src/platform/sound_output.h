#pragma once

#include <QByteArray>

namespace tarvik {

// Plays one complete RIFF WAVE image on the default sound output and returns only after its
// last sample has sounded. A failure throws Failure. Not responsible for what is played.
class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    virtual void play(const QByteArray &waveImage) = 0;
};

} // namespace tarvik
