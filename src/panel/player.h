#pragma once

#include "panel/command_catalogue.h"
#include "platform/failure.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace tarvik {

class Prompts;
class SerialPort;
class SoundOutput;

// What the player reads and writes on the panel while it plays. The panel window implements
// it over its controls; tests and console programs implement it over plain values.
class PlayerControls {
  public:
    virtual ~PlayerControls() = default;
    virtual bool pttTicked() const = 0;       // value 1 of `PTT`
    virtual QString portText() const = 0;     // text of `Rs232`
    virtual bool highspeedTicked() const = 0; // value 1 of `Highspeed`
    virtual int pauseValue() const = 0;       // `pause`, 1 to 10
    virtual PanelEntries entries() const = 0; // `dtmf_start`, `Code1` to `Code6`
    virtual QString sendText() const = 0;     // `codesend`
    virtual void setSendText(const QString &text) = 0;
    virtual void repaint() = 0; // shows the panel's new state at once
};

// How a sequence ended, and what went wrong on the way.
struct SequenceEnd {
    enum class Way {
        Drained, // every tone has sounded
        Stopped, // stop() ended it; nothing is to be reported
        Failed,  // the first failure ended it, the transmitter released
    };
    Way way = Way::Drained;
    // Every failure in the order it came: a transmitter that could not be keyed (the tones then
    // played unkeyed), and for Failed last the failure that ended the sequence.
    QList<Failure> failures;
};

// Reports each failure of a sequence's end in its own box ("Fehler im Modul WAVE-Ausgabe").
void reportSequenceEnd(Prompts &prompts, const SequenceEnd &end);

// Plays one command without holding up the caller: composes the sequence and its sound, opens
// the PTT port when asked, starts the sound stream, raises RTS and queues the sequence (the PTT
// lead's silence, then the tones) once the stream plays steadily, shows each character in
// `codesend` as its tone starts, and lowers RTS and closes the port only after the last sample
// has sounded. The sequence follows whatever silence the output still holds (up to its buffer),
// so the transmitter is on the air that much longer before the lead. The first failure ends the
// sequence with the transmitter released. A PTT port that cannot be keyed is given up and the tones
// play unkeyed.
//
// The player reports nothing itself and never waits for anyone: finished() tells how the
// sequence ended, after the transmitter has been released, and the caller reports the failures
// (reportSequenceEnd()), so that no message box holds up the tones or the release.
//
// The controls are read when the sequence starts; the caller keeps them unchanged and alive
// until finished().
class Player : public QObject {
    Q_OBJECT
  public:
    // Silence the output plays before the sequence is queued, so that a suspended output is
    // awake.
    static constexpr std::chrono::milliseconds kWake{100};
    // Silence between RTS rising and the first tone, so that the transmitter is on the air; the
    // silence the output holds ahead of the sequence comes on top.
    static constexpr std::chrono::milliseconds kPttLead{150};

    Player(SoundOutput &sound, SerialPort &port, QObject *parent = nullptr);
    ~Player() override;

    // Starts playing the command code's sequence and returns at once. Does nothing while a
    // sequence plays.
    void waveausgabe(const QString &mbefehle, PlayerControls &controls);
    bool isPlaying() const { return controls_ != nullptr; }
    // Ends a running sequence at once: the sound is dropped, RTS lowered, the port closed.
    // finished() (Stopped) follows before it returns.
    void stop();

  signals:
    void finished(const tarvik::SequenceEnd &end);

  private:
    void begin();
    void onRunning();
    void onPlayed(qint64 frames);
    void onDrained();
    void onFailed(const Failure &failure);
    void keyingFailed(const Failure &failure);
    std::optional<Failure> releasePort() noexcept;
    void end(SequenceEnd::Way way, const std::optional<Failure> &failure = std::nullopt);
    void showUpTo(qsizetype characters);

    SoundOutput &sound_;
    SerialPort &port_;

    PlayerControls *controls_ = nullptr;
    QString sequence_;
    QByteArray samples_;
    QList<qint64> toneStarts_;
    QList<Failure> failures_;
    qsizetype shown_ = 0;
    qint64 leadFrames_ = 0;
    QString portName_; // of the PTT port
    bool portOpen_ = false;
    bool soundRunning_ = false;
};

} // namespace tarvik
