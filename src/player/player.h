// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The player: plays a command sequence as DTMF tones, keyed only while they sound. PlayerControls,
// what it reads on the panel, is implemented by the panel window, tarvik16-ctl play and tests.

#include "platform/failure.h"
#include "platform/sound_output.h"
#include "station/station_settings.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvik {

class Keyer;
class Prompts;
class SoundOutput;
class TransmitterLock;

// What the player reads and writes on the panel while it plays. The panel window implements
// it over its controls; tests and console programs implement it over plain values.
class PlayerControls {
  public:
    virtual ~PlayerControls() = default;
    virtual bool pttTicked() const = 0;       // value 1 of `PTT`
    virtual QString portText() const = 0;     // text of `Rs232`
    virtual bool highspeedTicked() const = 0; // value 1 of `Highspeed`
    virtual int pauseValue() const = 0;       // `pause`, 1 to 10
    virtual QString sendText() const = 0;     // `codesend`
    virtual void setSendText(const QString &text) = 0;
    virtual void repaint() = 0; // shows the panel's new state at once
};

// How a sequence ended, and what went wrong on the way.
struct SequenceEnd {
    enum class Way {
        Drained, // every tone has sounded
        Stopped, // stop() ended it; nothing is to be reported but an unconfirmed release
        Failed,  // the first failure ended it, the transmitter released
        Busy,    // another program held the transmitter for the whole wait: nothing sounded
    };
    enum class Keying {
        None,   // the sequence was not to key the transmitter
        Keyed,  // keyed as asked, and released
        Failed, // it could not be keyed, it went away while keyed, or its release failed
    };
    Way way = Way::Drained;
    Keying keying = Keying::None;
    // Every failure in the order it came: a transmitter that could not be keyed (the tones then
    // played unkeyed), and for Failed last the failure that ended the sequence.
    QList<Failure> failures;
    // How long the sequence waited for another program's sequence to end before it sounded, or
    // for Busy before it gave up.
    std::chrono::milliseconds waited{0};
};

// Reports each failure of a sequence's end in its own box ("Fehler im Modul WAVE-Ausgabe").
void reportSequenceEnd(Prompts &prompts, const SequenceEnd &end);

// Makes the keyer of the station's keying method, for the PTT port "COM1" or "COM2"; the
// player acquires it.
using KeyerMaker =
    std::function<std::unique_ptr<Keyer>(const StationSettings &station, const QString &port)>;

// Plays one sequence without holding up the caller: makes its sound at the station's level and
// twist, keys the transmitter when asked, starts the sound stream on the station's output,
// queues the sequence once the stream plays steadily, shows each character in `codesend` as its
// tone starts, and unkeys once the tail after the last gap has sounded. The first failure ends the
// sequence with the transmitter released. A transmitter that cannot be keyed is reported and the
// tones play unkeyed.
//
// Keying follows what the output reports as sounded, not what has been queued: the sequence is
// queued behind silence of the station's TX delay and a little more, and the transmitter is
// keyed when the output has played up to TX delay before the first tone, so that the output's
// own latency is counted in the delay rather than added to it. It is unkeyed when the TX tail
// after the last gap has sounded. The output tells its position only in steps of a period, so
// the last report before either moment leaves the rest to a timer.
//
// The keying device is acquired at the first keyed sequence and then held, so that its line
// stays at its idle level and no opening keys the transmitter for an instant; it is made anew
// when the station's keying or the PTT port changes, and released when the player ends.
//
// The station's transmitter belongs to one sequence at a time of whichever program plays
// (TransmitterLock): a sequence takes it before its stream starts, so before it keys or sounds
// anything, and gives it back once it has ended, however it ended. A sequence that finds it taken
// waits its turn, at most the wait limit, telling waiting() once; stop() ends the wait like the
// sequence. One that never gets it ends as Busy, with nothing sounded.
//
// Whatever happens, the transmitter is not keyed longer than the transmit limit at once: a
// sequence that would need longer is refused before anything plays, and a sequence still keyed
// when the limit runs out is ended as failed.
//
// The player reports nothing itself and never waits for anyone: finished() tells how the
// sequence ended, after the transmitter has been unkeyed, and the caller reports the failures
// (reportSequenceEnd()), so that no message box holds up the tones or the release.
//
// The controls are read when the sequence starts, PTT and port once it has the transmitter;
// the caller keeps them unchanged and alive until finished().
class Player : public QObject {
    Q_OBJECT
  public:
    // Silence the output plays before the sequence is queued, so that a suspended output is
    // awake.
    static constexpr std::chrono::milliseconds kWake{100};
    // Silence queued before the moment of keying: the output reports positions some
    // milliseconds apart, so the moment is one it will report, not the first sample it plays.
    static constexpr std::chrono::milliseconds kKeyMargin{50};
    // A report this short of the moment of keying or unkeying sets a timer for the rest: the
    // output moves its position in steps of a period, so the first report past the moment may
    // come that much late. No longer than the shortest gap after the last tone, so that the
    // unkey timer runs only once every tone has sounded, and an output that stands still keys
    // at most this much early.
    static constexpr std::chrono::milliseconds kTimedAhead{40};
    // The longest time the transmitter is keyed at once; a repeater's licence and a stuck
    // transmitter's neighbours both ask for a bound.
    static constexpr std::chrono::milliseconds kTransmitLimit{30'000};
    // The longest wait for another program's sequence: a script's command that comes a minute
    // late is no longer the one it meant. TARVIK_SENDER_WAIT_MS sets another (tests).
    static constexpr std::chrono::milliseconds kWaitLimit{60'000};
    // How often a waiting sequence asks for the transmitter again.
    static constexpr std::chrono::milliseconds kWaitStep{10};

    Player(SoundOutput &sound, KeyerMaker makeKeyer, TransmitterLock &transmitter,
           QObject *parent = nullptr);
    ~Player() override;

    // Starts playing the sequence (start character, access code, command character; or any
    // DTMF keys, as a probe of the station) with the station's settings and returns at once.
    // Does nothing while a sequence plays.
    void play(const QString &sequence, PlayerControls &controls, const StationSettings &station);
    // True from play() to finished(), waiting for the transmitter included.
    bool isPlaying() const { return controls_ != nullptr; }
    bool isWaiting() const { return waitTimer_.isActive(); }
    // Ends a running sequence at once: the sound is dropped, the transmitter unkeyed.
    // finished() (Stopped) follows before it returns.
    void stop();

    // Acquires the keying device now, as a keyed sequence on that `Rs232` text would, so that
    // its line is at its idle level from the program's start. A device that cannot be acquired
    // is not reported here: the next keyed sequence tries again and reports it.
    void holdKeyer(const QString &portText, const StationSettings &station);
    // Whether the keying device is held between sequences (the default). While another part
    // of the program opens the same port between sequences (the parameter window's link), it
    // is released after each sequence instead.
    void setKeyerHeld(bool held);
    // Gives the keying device back, unkeyed; the next keyed sequence acquires it again. Ends a
    // running sequence first.
    void releaseKeyer();

    // tarvik16 keeps kTransmitLimit; tests shorten it.
    void setTransmitLimit(std::chrono::milliseconds limit) { transmitLimit_ = limit; }
    // kWaitLimit, or TARVIK_SENDER_WAIT_MS; 0 gives up at once (tarvik16-ctl play --no-wait).
    void setWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }

  signals:
    void finished(const tarvik::SequenceEnd &end);
    // The sequence waits for the transmitter, which `holder` holds ("Bedienfeld, PID 1234",
    // empty when not known); told once a sequence, when the wait begins.
    void waiting(const QString &holder);
    // The wait has ended: the sequence has the transmitter and starts, or has ended.
    void waitEnded();

  private:
    void onWaitStep();
    Failure busyFailure(const QString &holder) const;
    void startSound();
    void prepareKeyer(const StationSettings &station, const QString &port);
    void acquireKeyer(const StationSettings &station, const QString &port);
    void onRunning();
    void onPlayed(qint64 frames);
    void onDrained();
    void onFailed(const Failure &failure);
    void onKeyerFailed(const Failure &failure);
    void onTransmitLimit();
    void onKeyTime();
    void unkeyAtTheEnd();
    void startIfNear(QTimer &timer, qint64 frames);
    void keyNow();
    std::optional<Failure> unkeyNow() noexcept;
    void keyingFailed(const Failure &failure);
    void dropKeyer() noexcept;
    void end(SequenceEnd::Way way, const std::optional<Failure> &failure = std::nullopt);
    void showUpTo(qsizetype characters);

    SoundOutput &sound_;
    KeyerMaker makeKeyer_;
    TransmitterLock &transmitter_;
    std::chrono::milliseconds waitLimit_;
    QTimer waitTimer_; // asks for the transmitter again while another program holds it
    QElapsedTimer waitClock_;
    std::chrono::milliseconds waited_{0};
    StationSettings station_; // the sequence's, kept while it waits
    std::unique_ptr<Keyer> keyer_;
    StationSettings keyerStation_; // what keyer_ was made for
    QString keyerPort_;
    bool keyerHeld_ = true;
    std::chrono::milliseconds transmitLimit_ = kTransmitLimit;
    QTimer transmitTimer_;
    QTimer keyTimer_;   // keys between two reports
    QTimer unkeyTimer_; // unkeys between two reports

    PlayerControls *controls_ = nullptr;
    QString sequence_;
    QByteArray samples_;
    SoundFormat soundFormat_;
    QList<qint64> toneStarts_;
    QList<Failure> failures_;
    qsizetype shown_ = 0;
    qint64 keyFrame_ = 0;   // where the transmitter is keyed, in the written frames
    qint64 leadFrames_ = 0; // where the first tone starts
    qint64 unkeyFrame_ = 0; // where the tail ends
    int sampleRate_ = 0;
    bool keying_ = false; // the sequence keys the transmitter
    SequenceEnd::Keying keyingWent_ = SequenceEnd::Keying::None;
    bool keyed_ = false;
    bool soundRunning_ = false;
};

} // namespace tarvik
