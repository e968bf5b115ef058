// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/player.h"

#include "common/error_trap.h"
#include "platform/keyer.h"
#include "platform/sound_output.h"
#include "platform/transmitter_lock.h"
#include "player/sequence_log.h"
#include "player/sequence_sound.h"
#include "station/com_box_port.h"

#include <algorithm>

namespace tarvik {
namespace {

// How long a sequence waits for a keying device that is still opening; one that takes longer
// tells its failure itself, and the tones then play unkeyed or keyed late.
constexpr std::chrono::milliseconds kKeyerReadyLimit{2000};

// Settings that change what the keying device is or how it is driven; the others (output,
// delays, level) do not call for a new one.
bool sameKeying(const StationSettings &a, const StationSettings &b) {
    return a.keying == b.keying && a.invert == b.invert && a.catModel == b.catModel &&
           a.catPort == b.catPort && a.catSpeed == b.catSpeed && a.hidraw == b.hidraw &&
           a.gpio == b.gpio;
}

// "30" or "30,1": seconds as an operator reads them, rounded up so that a time beyond the
// limit never reads as the limit.
QString seconds(qint64 milliseconds) {
    QString text = QString::number(double((milliseconds + 99) / 100) / 10.0, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// TARVIK_SENDER_WAIT_MS, when it holds a number of milliseconds; kWaitLimit otherwise.
std::chrono::milliseconds waitLimitOfTheMachine() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TARVIK_SENDER_WAIT_MS", &ok);
    return ok && ms >= 0 ? std::chrono::milliseconds(ms) : Player::kWaitLimit;
}

} // namespace

void reportSequenceEnd(Prompts &prompts, const SequenceEnd &end) {
    ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul WAVE-Ausgabe"), false);
    for (const Failure &failure : end.failures)
        trap.report(failure);
}

Player::Player(SoundOutput &sound, KeyerMaker makeKeyer, TransmitterLock &transmitter,
               QObject *parent)
    : QObject(parent), sound_(sound), makeKeyer_(std::move(makeKeyer)), transmitter_(transmitter),
      waitLimit_(waitLimitOfTheMachine()) {
    connect(&sound_, &SoundOutput::running, this, &Player::onRunning);
    connect(&sound_, &SoundOutput::played, this, &Player::onPlayed);
    connect(&sound_, &SoundOutput::drained, this, &Player::onDrained);
    connect(&sound_, &SoundOutput::failed, this, &Player::onFailed);
    transmitTimer_.setSingleShot(true);
    transmitTimer_.setTimerType(Qt::PreciseTimer);
    connect(&transmitTimer_, &QTimer::timeout, this, &Player::onTransmitLimit);
    for (QTimer *timer : {&keyTimer_, &unkeyTimer_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&keyTimer_, &QTimer::timeout, this, &Player::onKeyTime);
    connect(&unkeyTimer_, &QTimer::timeout, this, &Player::unkeyAtTheEnd);
    waitTimer_.setInterval(kWaitStep);
    connect(&waitTimer_, &QTimer::timeout, this, &Player::onWaitStep);
}

Player::~Player() {
    // Whatever ends the player, the transmitter does not stay keyed.
    if (isPlaying())
        sound_.stop();
    unkeyNow();
    if (keyer_)
        keyer_->release();
    transmitter_.release();
}

void Player::play(const QString &sequence, PlayerControls &controls,
                  const StationSettings &station) {
    if (isPlaying())
        return;
    qCDebug(sequenceLog).noquote() << "begonnen" << sequence;
    controls_ = &controls;
    failures_.clear();
    sequence_ = sequence;
    controls.setSendText(QString());
    shown_ = 0;
    keying_ = false;
    keyingWent_ = SequenceEnd::Keying::None;
    waited_ = std::chrono::milliseconds(0);

    const SequenceSound sound =
        sequenceSound(sequence_, controls.highspeedTicked(), controls.pauseValue(),
                      ToneLevel{station.levelDbfs, station.twistDb});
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
    const SoundFormat &format = sound.format;
    const qint64 delay = format.framesIn(std::chrono::milliseconds(station.txDelayMs));
    const qint64 tail = format.framesIn(std::chrono::milliseconds(station.txTailMs));
    keyFrame_ = format.framesIn(kKeyMargin);
    leadFrames_ = keyFrame_ + delay;
    unkeyFrame_ = leadFrames_ + sound.samples.size() / format.frameBytes() + tail;
    sampleRate_ = format.sampleRate;
    // The same silence leads a sequence that keys nothing: a transmitter keyed by its VOX
    // needs the delay as much.
    samples_ = format.silence(leadFrames_) + sound.samples + format.silence(tail);
    soundFormat_ = format;
    toneStarts_ = sound.toneStarts;

    const qint64 keyedMs = (unkeyFrame_ - keyFrame_) * 1000 / format.sampleRate;
    if (keyedMs > transmitLimit_.count()) {
        end(SequenceEnd::Way::Failed,
            Failure(error::Overflow,
                    QStringLiteral("Die Sequenz %1 bräuchte %2 s Sendezeit; länger als %3 s am "
                                   "Stück wird nicht gesendet.")
                        .arg(sequence_, seconds(keyedMs), seconds(transmitLimit_.count()))));
        return;
    }

    // Taken before the stream starts, so that nothing of ours sounds beside another program's
    // sequence; the wait lets the event loop run, so that a stop still ends it.
    station_ = station;
    try {
        transmitter_.ask();
        if (!transmitter_.tryTake()) {
            if (waitLimit_.count() == 0) {
                end(SequenceEnd::Way::Busy, busyFailure(transmitter_.holder()));
                return;
            }
            qCDebug(sequenceLog).noquote() << "wartet auf den Sender" << transmitter_.holder();
            waitClock_.start();
            waitTimer_.start();
            emit waiting(transmitter_.holder());
            return;
        }
    } catch (const Failure &failure) {
        end(SequenceEnd::Way::Failed, failure);
        return;
    }
    startSound();
}

void Player::onWaitStep() {
    if (!isPlaying()) {
        waitTimer_.stop();
        return;
    }
    waited_ = std::chrono::milliseconds(waitClock_.elapsed());
    try {
        if (transmitter_.tryTake()) {
            waitTimer_.stop();
            qCDebug(sequenceLog) << "Sender nach" << waited_.count() << "ms erhalten";
            emit waitEnded();
            startSound();
            return;
        }
    } catch (const Failure &failure) {
        end(SequenceEnd::Way::Failed, failure);
        return;
    }
    if (waited_ >= waitLimit_)
        end(SequenceEnd::Way::Busy, busyFailure(transmitter_.holder()));
}

Failure Player::busyFailure(const QString &holder) const {
    const QString by = holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder);
    const QString after =
        waitLimit_.count() == 0
            ? QString()
            : QStringLiteral(" nach %1 s Warten").arg(seconds(waitLimit_.count()));
    return Failure(error::PortInUse, QStringLiteral("Sender belegt%1: die Sequenz %2 wurde%3 nicht "
                                                    "gesendet.")
                                         .arg(by, sequence_, after));
}

void Player::startSound() {
    const StationSettings &station = station_;
    if (controls_->pttTicked())
        prepareKeyer(station, comBoxPortName(controls_->portText()));
    // The keying moment comes a few tens of milliseconds after the stream starts; a device
    // still opening (a rig over CAT, at the first keyed sequence) would take the key only after
    // its opening, out of the TX delay. So the sound waits for it, bounded.
    if (keying_)
        keyer_->waitUntilReady(QDeadlineTimer(kKeyerReadyLimit));
    soundRunning_ = true;
    sound_.setOutput(station.soundOutput, station.soundOutputDescription);
    sound_.start(soundFormat_, kWake);
}

// The device is made and acquired at the first keyed sequence and held; a change of method,
// of its device or of the port gives it back first. Throws Failure.
void Player::acquireKeyer(const StationSettings &station, const QString &port) {
    if (keyer_ && (!sameKeying(keyerStation_, station) || keyerPort_ != port))
        dropKeyer();
    if (!keyer_) {
        keyer_ = makeKeyer_(station, port);
        keyerStation_ = station;
        keyerPort_ = port;
        connect(keyer_.get(), &Keyer::failed, this, &Player::onKeyerFailed);
    }
    if (!keyer_->isAcquired())
        keyer_->acquire();
}

void Player::prepareKeyer(const StationSettings &station, const QString &port) {
    try {
        acquireKeyer(station, port);
        keying_ = true;
        keyingWent_ = SequenceEnd::Keying::Keyed;
    } catch (const Failure &failure) {
        keyingFailed(failure);
    }
}

void Player::holdKeyer(const QString &portText, const StationSettings &station) {
    if (isPlaying() || !keyerHeld_)
        return;
    try {
        acquireKeyer(station, comBoxPortName(portText));
    } catch (const Failure &) {
        dropKeyer();
    }
}

// The sequence goes out only once the output plays steadily: a sound server that takes a first
// block and then pauses would otherwise cut a tone in two.
void Player::onRunning() {
    if (!isPlaying())
        return;
    sound_.write(samples_);
    sound_.finish();
}

// A report that comes late keys at once: the lead is then short, but the tone is not left
// unkeyed for longer than the report was late. A report shortly before a moment leaves the
// rest to a timer, which the next report sets anew.
void Player::onPlayed(qint64 frames) {
    if (!isPlaying())
        return;
    if (keying_ && !keyed_) {
        if (frames >= keyFrame_)
            keyNow();
        else
            startIfNear(keyTimer_, keyFrame_ - frames);
    }
    if (keyed_) {
        if (frames >= unkeyFrame_) {
            unkeyAtTheEnd();
            if (!isPlaying())
                return;
        } else {
            startIfNear(unkeyTimer_, unkeyFrame_ - frames);
        }
    }
    const auto started =
        std::upper_bound(toneStarts_.cbegin(), toneStarts_.cend(), frames - leadFrames_);
    showUpTo(started - toneStarts_.cbegin());
}

void Player::startIfNear(QTimer &timer, qint64 frames) {
    const qint64 ms = (frames * 1000 + sampleRate_ / 2) / sampleRate_;
    if (ms <= kTimedAhead.count())
        timer.start(std::chrono::milliseconds(ms));
}

void Player::onKeyTime() {
    if (isPlaying() && keying_ && !keyed_)
        keyNow();
}

// The tail has sounded: unkeyed, and the rest of the stream (silence) plays on. A release that
// fails ends the sequence.
void Player::unkeyAtTheEnd() {
    if (!isPlaying() || !keyed_)
        return;
    // Keyed once a sequence: the reports that follow do not key it again.
    keying_ = false;
    if (const std::optional<Failure> failure = unkeyNow()) {
        soundRunning_ = false;
        sound_.stop();
        end(SequenceEnd::Way::Failed, failure);
    }
}

void Player::onDrained() {
    if (!isPlaying())
        return;
    soundRunning_ = false;
    showUpTo(sequence_.size());
    const std::optional<Failure> failure = unkeyNow();
    end(failure ? SequenceEnd::Way::Failed : SequenceEnd::Way::Drained, failure);
}

void Player::onFailed(const Failure &failure) {
    if (!isPlaying())
        return;
    soundRunning_ = false;
    if (const std::optional<Failure> release = unkeyNow())
        failures_.append(*release);
    end(SequenceEnd::Way::Failed, failure);
}

// The device went away or stopped answering: before the key it is as if keying could not
// start; once keyed the sequence ends, since nobody can say what the transmitter does.
void Player::onKeyerFailed(const Failure &failure) {
    if (sender() != keyer_.get())
        return;
    const bool wasKeyed = keyed_;
    keyed_ = false;
    transmitTimer_.stop();
    keyTimer_.stop();
    unkeyTimer_.stop();
    // The keyer is in the middle of telling; it is deleted once it has told.
    keyer_->release();
    keyer_.release()->deleteLater();
    if (!isPlaying() || !keying_)
        return;
    keying_ = false;
    keyingWent_ = SequenceEnd::Keying::Failed;
    if (!wasKeyed) {
        failures_.append(failure);
        return;
    }
    soundRunning_ = false;
    sound_.stop();
    end(SequenceEnd::Way::Failed, failure);
}

void Player::onTransmitLimit() {
    if (!isPlaying() || !keyed_)
        return;
    soundRunning_ = false;
    sound_.stop();
    const std::optional<Failure> release = unkeyNow();
    if (release)
        failures_.append(*release);
    end(SequenceEnd::Way::Failed,
        Failure(error::Overflow, QStringLiteral("Sender nach %1 s Sendezeit abgeschaltet.")
                                     .arg(seconds(transmitLimit_.count()))));
}

void Player::stop() {
    if (!isPlaying())
        return;
    if (soundRunning_)
        sound_.stop();
    soundRunning_ = false;
    // A release that could not be confirmed is told even so: the transmitter may be keyed.
    if (const std::optional<Failure> release = unkeyNow())
        failures_.append(*release);
    end(SequenceEnd::Way::Stopped);
}

void Player::setKeyerHeld(bool held) {
    keyerHeld_ = held;
    if (!held && !isPlaying())
        dropKeyer();
}

void Player::releaseKeyer() {
    stop();
    dropKeyer();
}

void Player::keyNow() {
    keyTimer_.stop();
    try {
        keyer_->key();
        keyed_ = true;
        qCDebug(sequenceLog) << "getastet";
        transmitTimer_.start(transmitLimit_);
    } catch (const Failure &failure) {
        keyingFailed(failure);
    }
}

std::optional<Failure> Player::unkeyNow() noexcept {
    if (!keyed_)
        return std::nullopt;
    keyed_ = false;
    transmitTimer_.stop();
    unkeyTimer_.stop();
    const std::optional<Failure> failure = keyer_->unkey();
    qCDebug(sequenceLog) << (failure ? "Freigabe fehlgeschlagen" : "freigegeben");
    // A device that could not confirm its release is given back; the next sequence tries anew.
    if (failure) {
        keyingWent_ = SequenceEnd::Keying::Failed;
        dropKeyer();
    }
    return failure;
}

// The transmitter cannot be keyed: the device is given back, and the tones still play.
void Player::keyingFailed(const Failure &failure) {
    keying_ = false;
    keyingWent_ = SequenceEnd::Keying::Failed;
    keyed_ = false;
    dropKeyer();
    failures_.append(failure);
}

void Player::dropKeyer() noexcept {
    if (!keyer_)
        return;
    keyer_->release();
    keyer_.reset();
}

// The end is told only after the transmitter has been unkeyed.
void Player::end(SequenceEnd::Way way, const std::optional<Failure> &failure) {
    controls_ = nullptr;
    keying_ = false;
    keyTimer_.stop();
    unkeyTimer_.stop();
    const bool wasWaiting = waitTimer_.isActive();
    waitTimer_.stop();
    if (!keyerHeld_)
        dropKeyer();
    // Given back only now: the transmitter is unkeyed and the stream has ended.
    transmitter_.release();
    if (wasWaiting)
        emit waitEnded();
    SequenceEnd sequenceEnd{way, keyingWent_, failures_, waited_};
    if (failure)
        sequenceEnd.failures.append(*failure);
    failures_.clear();
    qCDebug(sequenceLog) << "beendet";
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
