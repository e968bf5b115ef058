#pragma once

#include "panel/command_catalogue.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace tarvik {

class Failure;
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

// Plays one command without holding up the caller: composes the sequence and its sound, opens
// the PTT port when asked, starts the sound stream, raises RTS once the stream runs, shows each
// character in `codesend` as its tone starts, and lowers RTS and closes the port only after the
// last sample has left the output. The first failure ends the sequence: the transmitter is
// released first, then the failure is reported once ("Fehler im Modul WAVE-Ausgabe"). A PTT
// port that cannot be keyed is reported once and the tones play unkeyed. finished() tells the
// end, however the sequence ended.
//
// The controls are read when the sequence starts; the caller keeps them unchanged and alive
// until finished().
class Player : public QObject {
    Q_OBJECT
  public:
    // Silence the output plays before RTS rises, so that a suspended output is awake.
    static constexpr std::chrono::milliseconds kWake{100};
    // Silence between RTS rising and the first tone, so that the transmitter is on the air.
    static constexpr std::chrono::milliseconds kPttLead{150};

    Player(SoundOutput &sound, SerialPort &port, Prompts &prompts, QObject *parent = nullptr);
    ~Player() override;

    // Starts playing the command code's sequence and returns at once. Does nothing while a
    // sequence plays.
    void waveausgabe(const QString &mbefehle, PlayerControls &controls);
    bool isPlaying() const { return controls_ != nullptr; }
    // Ends a running sequence at once: the sound is dropped, RTS lowered, the port closed,
    // nothing reported. finished() follows before it returns.
    void stop();

  signals:
    void finished();

  private:
    void begin();
    void onRunning();
    void onPlayed(qint64 frames);
    void onDrained();
    void onFailed(const Failure &failure);
    void keyingFailed(const Failure &failure);
    std::optional<Failure> releasePort() noexcept;
    void end(const std::optional<Failure> &failure);
    void showUpTo(qsizetype characters);

    SoundOutput &sound_;
    SerialPort &port_;
    Prompts &prompts_;

    PlayerControls *controls_ = nullptr;
    QString sequence_;
    QByteArray samples_;
    QList<qint64> toneStarts_;
    qsizetype shown_ = 0;
    qint64 leadFrames_ = 0;
    QString portName_; // of the PTT port
    bool portOpen_ = false;
    bool soundRunning_ = false;
};

} // namespace tarvik
