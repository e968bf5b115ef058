#include "platform/testing/recording_sound_output.h"

#include "panel/tone_clips.h"

namespace tarvik::testing {

int toneClipNumberOf(const QByteArray &waveImage) {
    for (int base : {kNormalClipBase, kHighspeedClipBase})
        for (int number = base + 1; number <= base + 16; ++number)
            if (toneClip(number) == waveImage)
                return number;
    return 0;
}

void RecordingSoundOutput::play(const QByteArray &waveImage) {
    played.append(waveImage);
    const int number = toneClipNumberOf(waveImage);
    playedClips.append(number);
    QString event =
        QStringLiteral("play ") + (number ? QString::number(number) : QStringLiteral("?"));

    const auto failure = failures_.find(int(played.size()));
    if (failure != failures_.end())
        event += QStringLiteral(" failed");
    if (events_)
        events_->append(event);
    if (failure != failures_.end())
        throw failure->second;
}

} // namespace tarvik::testing
