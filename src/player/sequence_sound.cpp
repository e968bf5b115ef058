// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/sequence_sound.h"

#include "platform/wave_image.h"
#include "player/dtmf_keys.h"
#include "player/tone_clips.h"

namespace tarvik {

SequenceSound sequenceSound(const QString &sequence, bool highspeed, int pause,
                            const ToneLevel &level) {
    const bool clipsOwnLevel = level == ToneLevel{};
    SequenceSound sound;
    sound.format = SoundFormat{1, kClipSampleRate, clipsOwnLevel ? 8 : 16};
    const QByteArray gap = sound.format.silence(sound.format.framesIn(kGapStep * pause));
    for (const QChar character : sequence) {
        // A character that is no DTMF character has key index 0, and no clip has the number
        // that gives; it fails like any missing clip.
        const int number = (highspeed ? kHighspeedClipBase : kNormalClipBase) + keyIndex(character);
        QByteArray tone;
        try {
            tone = clipsOwnLevel ? parseWaveImage(toneClip(number)).samples
                                 : toneSamples(number, level);
        } catch (const Failure &failure) {
            sound.failure = failure;
            return sound;
        }
        sound.toneStarts.append(sound.samples.size() / sound.format.frameBytes());
        sound.samples += tone;
        sound.samples += gap;
    }
    return sound;
}

} // namespace tarvik
