#include "panel/player.h"

#include "common/error_trap.h"
#include "common/port_hints.h"
#include "player/sequence_sound.h"
#include "platform/failure.h"
#include "platform/serial_port.h"
#include "platform/sound_output.h"

#include <algorithm>

namespace tarvik {

void reportSequenceEnd(Prompts &prompts, const SequenceEnd &end) {
    ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul WAVE-Ausgabe"), false);
    for (const Failure &failure : end.failures)
        trap.report(failure);
}

Player::Player(SoundOutput &sound, SerialPort &port, QObject *parent)
    : QObject(parent), sound_(sound), port_(port) {
    connect(&sound_, &SoundOutput::running, this, &Player::onRunning);
    connect(&sound_, &SoundOutput::played, this, &Player::onPlayed);
    connect(&sound_, &SoundOutput::drained, this, &Player::onDrained);
    connect(&sound_, &SoundOutput::failed, this, &Player::onFailed);
}

Player::~Player() {
    // Whatever ends the player, the transmitter does not stay keyed.
    if (isPlaying()) {
        sound_.stop();
        releasePort();
    }
}

void Player::waveausgabe(const QString &mbefehle, PlayerControls &controls) {
    if (isPlaying())
        return;
    controls_ = &controls;
    failures_.clear();
    sequence_ = composeSequence(mbefehle, controls.entries());
    controls.setSendText(QString());
    shown_ = 0;

    const SequenceSound sound =
        sequenceSound(sequence_, controls.highspeedTicked(), controls.pauseValue());
    if (sound.failure) {
        // Nothing is played of a sequence that cannot be played whole: a shorter code is a
        // different command. The character at fault is the last one shown.
        showUpTo(sound.toneStarts.size() + 1);
        end(SequenceEnd::Way::Failed, sound.failure);
        return;
    }
    if (sequence_.isEmpty()) {
        end(SequenceEnd::Way::Drained);
        return;
    }
    leadFrames_ = sound.format.framesIn(kPttLead);
    samples_ = sound.format.silence(leadFrames_) + sound.samples;
    toneStarts_ = sound.toneStarts;

    if (controls.pttTicked()) {
        portName_ = controls.portText() == QLatin1String("COM1") ? QStringLiteral("COM1")
                                                                 : QStringLiteral("COM2");
        // Without flow control RTS is ours alone; the opening holds DTR low, so that an
        // interface keyed by DTR is not keyed.
        try {
            port_.open(portName_, PortSettings::pttKeying());
            portOpen_ = true;
        } catch (const Failure &failure) {
            keyingFailed(failure);
        }
    }
    soundRunning_ = true;
    sound_.start(sound.format, kWake);
}

// The sequence goes out only once the output plays steadily: a sound server that takes a first
// block and then pauses would otherwise cut a tone in two. RTS rises as it is queued: the
// silence the output still holds ahead of it only lengthens the PTT lead, and no position
// report, however late or coarse, can key the transmitter after the first tone has begun.
void Player::onRunning() {
    if (!isPlaying())
        return;
    if (portOpen_) {
        try {
            port_.setRts(true);
        } catch (const Failure &failure) {
            keyingFailed(withHint(failure, keyingLineHint(portName_, QStringLiteral("RTS"))));
        }
    }
    sound_.write(samples_);
    sound_.finish();
}

void Player::onPlayed(qint64 frames) {
    if (!isPlaying())
        return;
    const auto started =
        std::upper_bound(toneStarts_.cbegin(), toneStarts_.cend(), frames - leadFrames_);
    showUpTo(started - toneStarts_.cbegin());
}

void Player::onDrained() {
    if (!isPlaying())
        return;
    soundRunning_ = false;
    showUpTo(sequence_.size());
    const std::optional<Failure> release = releasePort();
    end(release ? SequenceEnd::Way::Failed : SequenceEnd::Way::Drained, release);
}

void Player::onFailed(const Failure &failure) {
    if (!isPlaying())
        return;
    soundRunning_ = false;
    releasePort();
    end(SequenceEnd::Way::Failed, failure);
}

void Player::stop() {
    if (!isPlaying())
        return;
    if (soundRunning_)
        sound_.stop();
    soundRunning_ = false;
    releasePort();
    end(SequenceEnd::Way::Stopped);
}

// The transmitter cannot be keyed: the port is given up, and the tones still play.
void Player::keyingFailed(const Failure &failure) {
    releasePort();
    failures_.append(failure);
}

std::optional<Failure> Player::releasePort() noexcept {
    if (!portOpen_)
        return std::nullopt;
    portOpen_ = false;
    std::optional<Failure> first;
    const auto attempt = [&](auto &&step) {
        try {
            step();
        } catch (const Failure &failure) {
            if (!first)
                first = failure;
        } catch (...) {
            if (!first)
                first = Failure(error::Internal);
        }
    };
    attempt([this] { port_.setRts(false); });
    attempt([this] { port_.close(); });
    return first;
}

// The end is told only after the transmitter has been released.
void Player::end(SequenceEnd::Way way, const std::optional<Failure> &failure) {
    controls_ = nullptr;
    SequenceEnd sequenceEnd{way, failures_};
    if (failure)
        sequenceEnd.failures.append(*failure);
    failures_.clear();
    emit finished(sequenceEnd);
}

void Player::showUpTo(qsizetype characters) {
    characters = std::min(characters, sequence_.size());
    if (characters <= shown_)
        return;
    shown_ = characters;
    controls_->setSendText(sequence_.left(shown_));
    controls_->repaint();
}

} // namespace tarvik
