// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsa_pcm_open.h"

namespace tarvik {

bool isSoundServerSink(const QString &name) {
    return name != QLatin1String("default") && !name.contains(QLatin1Char(':'));
}

int openPlayback(snd_pcm_t **pcm, const QString &name, int mode) {
    if (!isSoundServerSink(name))
        return snd_pcm_open(pcm, name.toLocal8Bit().constData(), SND_PCM_STREAM_PLAYBACK, mode);
    // A configuration of this one device, made here: the sink's name then passes through no
    // argument syntax, and no file of the system needs to define a pulse device that takes one.
    QByteArray sink = name.toUtf8();
    sink.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray text = "pcm.sink { type pulse device \"" + sink + "\" }";
    snd_input_t *input = nullptr;
    int rc = snd_input_buffer_open(&input, text.constData(), text.size());
    if (rc < 0)
        return rc;
    snd_config_t *config = nullptr;
    rc = snd_config_top(&config);
    if (rc >= 0)
        rc = snd_config_load(config, input);
    snd_input_close(input);
    if (rc >= 0)
        rc = snd_pcm_open_lconf(pcm, "sink", SND_PCM_STREAM_PLAYBACK, mode, config);
    if (config)
        snd_config_delete(config);
    return rc;
}

} // namespace tarvik
