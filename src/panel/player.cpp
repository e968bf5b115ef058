#include "panel/player.h"

#include "common/error_trap.h"
#include "panel/dtmf_keys.h"
#include "panel/tone_clips.h"
#include "platform/serial_port.h"
#include "platform/sound_output.h"

namespace tarvik {

Player::Player(SoundOutput &sound, SerialPort &port, Prompts &prompts, Wait wait)
    : sound_(sound), port_(port), prompts_(prompts), wait_(std::move(wait)) {}

void Player::waveausgabe(const QString &mbefehle, PlayerControls &controls) {
    ErrorTrap trap(prompts_, QStringLiteral("Fehler im Modul WAVE-Ausgabe"), false);

    // Whether this run keys is decided once: a run that raised RTS always lowers it again.
    const bool keyed = controls.pttTicked();
    if (keyed) {
        const QString portName = controls.portText() == QLatin1String("COM1")
                                     ? QStringLiteral("COM1")
                                     : QStringLiteral("COM2");
        // Without flow control RTS is ours alone. DTR is held low at once, as part of the
        // opening, so that an interface keyed by DTR is not keyed, and a port that cannot be
        // opened costs one report for the opening, not two.
        trap.step([&] {
            port_.open(portName, PortSettings::pttKeying());
            port_.setDtr(false);
        });
        trap.step([&] { port_.setRts(true); });
    }

    try {
        playSequence(trap, mbefehle, controls);
    } catch (...) {
        // Nothing of a run escapes the trap but a failure of the report itself; even then the
        // transmitter must not stay keyed.
        if (keyed)
            releaseQuietly();
        throw;
    }

    if (keyed) {
        trap.step([&] { port_.setRts(false); });
        trap.step([&] { port_.close(); });
    }
}

void Player::playSequence(ErrorTrap &trap, const QString &mbefehle, PlayerControls &controls) {
    QString sequence;
    trap.step([&] { sequence = composeSequence(mbefehle, controls.entries()); });
    trap.step([&] { controls.setSendText(QString()); });

    for (const QChar character : std::as_const(sequence)) {
        trap.step([&] { controls.setSendText(controls.sendText() + character); });
        trap.step([&] { controls.repaint(); });

        // A character that is no DTMF character has key index 0, and no clip has the number
        // that gives; its load fails like that of any missing clip.
        int number = kNormalClipBase + keyIndex(character);
        if (controls.highspeedTicked())
            number += kHighspeedClipBase - kNormalClipBase;
        QByteArray clip;
        if (trap.step([&] { clip = toneClip(number); }))
            trap.step([&] { sound_.play(clip); });

        trap.step([&] { wait_(kGapStep * controls.pauseValue()); });
    }
}

void Player::releaseQuietly() noexcept {
    try {
        port_.setRts(false);
    } catch (...) {
    }
    try {
        port_.close();
    } catch (...) {
    }
}

} // namespace tarvik
