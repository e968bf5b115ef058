#include "panel/sequence_sound.h"

#include "panel/dtmf_keys.h"
#include "panel/tone_clips.h"
#include "platform/wave_image.h"

namespace tarvik {

SequenceSound sequenceSound(const QString &sequence, bool highspeed, int pause) {
    SequenceSound sound;
    sound.format = SoundFormat{1, kClipSampleRate, 8};
    const QByteArray gap = sound.format.silence(sound.format.framesIn(kGapStep * pause));
    for (const QChar character : sequence) {
        // A character that is no DTMF character has key index 0, and no clip has the number
        // that gives; it fails like any missing clip.
        const int number = (highspeed ? kHighspeedClipBase : kNormalClipBase) + keyIndex(character);
        WaveSound clip;
        try {
            clip = parseWaveImage(toneClip(number));
        } catch (const Failure &failure) {
            sound.failure = failure;
            return sound;
        }
        sound.toneStarts.append(sound.samples.size() / sound.format.frameBytes());
        sound.samples += clip.samples;
        sound.samples += gap;
    }
    return sound;
}

} // namespace tarvik
