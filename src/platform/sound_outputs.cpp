// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound_outputs.h"

#include "platform/alsa_card_outputs.h"
#include "platform/alsa_pcm_open.h"
#include "platform/sound_server_sinks.h"

#include <algorithm>

namespace tarvik {

QList<SoundOutputEntry> availableSoundOutputs() {
    QList<SoundOutputEntry> outputs{
        {QStringLiteral("default"), QStringLiteral("Standardausgabe des Systems")}};
    // When soundServerSinks throws Failure, the list goes on without sinks.
    try {
        outputs += soundServerSinks();
    } catch (const Failure &) {
        // A machine without a sound server offers its cards alone.
    }
    outputs += alsaCardOutputs();
    return outputs;
}

bool soundOutputPresent(const QString &name) {
    if (name == QLatin1String("default"))
        return true;
    // Lists the server's sinks now, so a server that cannot be reached throws Failure here instead
    // of being passed over as in availableSoundOutputs.
    if (isSoundServerSink(name)) {
        const QList<SoundOutputEntry> sinks = soundServerSinks();
        return std::any_of(sinks.cbegin(), sinks.cend(),
                           [&](const SoundOutputEntry &sink) { return sink.name == name; });
    }
    // For any other name, an empty card id means no card is named, which counts as present.
    const QString card = alsaCardId(name);
    return card.isEmpty() || alsaCardPresent(card);
}

Failure soundOutputMissing(const QString &name, const QString &description) {
    // Without a description the name stands alone, giving "<name> ist nicht angeschlossen"; with
    // one, "<name> (<description>) ist nicht angeschlossen".
    const QString output =
        description.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, description);
    return Failure(error::DeviceIo, QStringLiteral("%1 ist nicht angeschlossen").arg(output));
}

} // namespace tarvik
