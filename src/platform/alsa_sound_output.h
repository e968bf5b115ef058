#pragma once

#include "platform/sound_output.h"

#include <QString>

namespace tarvik {

// Plays WAVE images through an ALSA device ("default": the desktop's sound server or the
// card). Each play opens the device in the image's own format, writes every frame, waits
// until the last one has sounded, and closes the device again, so that no sound device is
// held between commands. Failures throw Failure(error::DeviceIo) with ALSA's error text.
class AlsaSoundOutput : public SoundOutput {
  public:
    explicit AlsaSoundOutput(QString device = QStringLiteral("default"));

    void play(const QByteArray &waveImage) override;

  private:
    QString device_;
};

} // namespace tarvik
