// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsa_card_outputs.h"

#include <QRegularExpression>

#include <alsa/asoundlib.h>

namespace tarvik {

namespace {

// The playback devices of one open card.
void addPlaybackDevices(snd_ctl_t *ctl, QList<SoundOutputEntry> &outputs) {
    snd_ctl_card_info_t *card = nullptr;
    // The info is allocated on this function's stack, so it needs no free.
    snd_ctl_card_info_alloca(&card);
    // A card whose info cannot be read adds no devices.
    if (snd_ctl_card_info(ctl, card) < 0)
        return;
    const QString id = QString::fromLocal8Bit(snd_ctl_card_info_get_id(card));
    const QString cardName = QString::fromLocal8Bit(snd_ctl_card_info_get_name(card));
    snd_pcm_info_t *pcm = nullptr;
    snd_pcm_info_alloca(&pcm);
    int device = -1;
    // Starting from -1, snd_ctl_pcm_next_device gives each device in turn and sets -1 after the
    // last one, which ends the loop, as an error does.
    while (snd_ctl_pcm_next_device(ctl, &device) >= 0 && device >= 0) {
        snd_pcm_info_set_device(pcm, unsigned(device));
        snd_pcm_info_set_subdevice(pcm, 0);
        snd_pcm_info_set_stream(pcm, SND_PCM_STREAM_PLAYBACK);
        // Only the playback stream of subdevice 0 is asked for, so the query fails for a device
        // that has no playback.
        if (snd_ctl_pcm_info(ctl, pcm) < 0)
            continue; // a capture-only device
        // Example: card id "Device" with device 0 gives "plughw:CARD=Device,DEV=0", described as
        // "<card name>, <device name>".
        outputs.append({QStringLiteral("plughw:CARD=%1,DEV=%2").arg(id).arg(device),
                        QStringLiteral("%1, %2").arg(
                            cardName, QString::fromLocal8Bit(snd_pcm_info_get_name(pcm)))});
    }
}

} // namespace

QList<SoundOutputEntry> alsaCardOutputs() {
    QList<SoundOutputEntry> outputs;
    // The card's number serves only to reach it now; the name it is offered under is its id.
    int card = -1;
    // snd_card_next steps from -1 through the card numbers and sets -1 after the last card.
    while (snd_card_next(&card) >= 0 && card >= 0) {
        snd_ctl_t *ctl = nullptr;
        // A card whose control cannot be opened as "hw:<number>" is skipped without a message.
        if (snd_ctl_open(&ctl, QByteArray("hw:" + QByteArray::number(card)).constData(), 0) < 0)
            continue;
        addPlaybackDevices(ctl, outputs);
        snd_ctl_close(ctl);
    }
    return outputs;
}

QString alsaCardId(const QString &name) {
    // Takes the id after ":CARD=" or ",CARD=", with or without quotes, up to the next comma or
    // quote. Example: "plughw:CARD=\"Device\",DEV=0" gives Device.
    static const QRegularExpression card(QStringLiteral("[:,]CARD=\"?([^,\"]+)\"?"));
    const QRegularExpressionMatch match = card.match(name);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool alsaCardPresent(const QString &cardId) {
    return snd_card_get_index(cardId.toLocal8Bit().constData()) >= 0;
}

} // namespace tarvik
