#include "platform/alsa_sound_output.h"

#include "platform/failure.h"
#include "platform/system_error_text.h"
#include "platform/wave_image.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <memory>

namespace tarvik {

namespace {

// The buffer holds more than the longest clip (250 ms), so a clip is handed over whole and
// starts only with the drain: a busy machine cannot starve it mid-tone. A tone cut in two
// would reach the controller as a repeated digit.
constexpr unsigned kLatencyMicroseconds = 500'000;

struct PcmCloser {
    void operator()(snd_pcm_t *pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

// ALSA's errors are negative system error numbers, apart from a few of its own.
QString soundErrorText(int code) {
    if (code < 0 && -code < SND_ERROR_BEGIN)
        return -code == EBUSY ? QStringLiteral("von einem anderen Programm belegt")
                              : systemErrorText(-code);
    return QString::fromLocal8Bit(snd_strerror(code));
}

} // namespace

AlsaSoundOutput::AlsaSoundOutput(QString device) : device_(std::move(device)) {}

void AlsaSoundOutput::play(const QByteArray &waveImage) {
    const WaveSound sound = parseWaveImage(waveImage);

    const auto fail = [this](const QString &step, long code) {
        throw Failure(
            error::DeviceIo,
            QStringLiteral("Tonausgabe %1, %2: %3").arg(device_, step, soundErrorText(int(code))));
    };

    // A blocking open of a device that another program holds waits until it is free, with the
    // transmitter keyed all the while; opened without blocking, a busy device fails at once.
    snd_pcm_t *raw = nullptr;
    if (const int rc = snd_pcm_open(&raw, device_.toLocal8Bit().constData(),
                                    SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        rc < 0)
        fail(QStringLiteral("öffnen"), rc);
    const Pcm pcm(raw);
    // Writing and draining block again, so that play() returns after the last sample.
    if (const int rc = snd_pcm_nonblock(pcm.get(), 0); rc < 0)
        fail(QStringLiteral("öffnen"), rc);

    const snd_pcm_format_t format =
        sound.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (const int rc = snd_pcm_set_params(pcm.get(), format, SND_PCM_ACCESS_RW_INTERLEAVED,
                                          unsigned(sound.channels), unsigned(sound.sampleRate), 1,
                                          kLatencyMicroseconds);
        rc < 0)
        fail(QStringLiteral("einstellen"), rc);

    const qsizetype frameBytes = qsizetype(sound.channels) * sound.bitsPerSample / 8;
    const char *next = sound.samples.constData();
    snd_pcm_uframes_t left = snd_pcm_uframes_t(sound.samples.size() / frameBytes);
    while (left > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(pcm.get(), next, left);
        if (written < 0) {
            // An underrun (-EPIPE) or a suspend: recover and write the rest.
            if (const int rc = snd_pcm_recover(pcm.get(), int(written), 1); rc < 0)
                fail(QStringLiteral("schreiben"), rc);
            continue;
        }
        next += written * frameBytes;
        left -= snd_pcm_uframes_t(written);
    }

    // Returns only when the last frame has been played.
    if (const int rc = snd_pcm_drain(pcm.get()); rc < 0)
        fail(QStringLiteral("ausspielen"), rc);
}

} // namespace tarvik
