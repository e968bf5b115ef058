#pragma once

#include "panel/command_catalogue.h"

#include <QString>

#include <chrono>
#include <functional>

namespace tarvik {

class ErrorTrap;
class Prompts;
class SerialPort;
class SoundOutput;

// What the player reads and writes on the panel while it plays. The panel window implements
// it over its controls; tests implement it over plain values.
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

// Plays one command: keys the transmitter when asked, composes the sequence, shows it
// character by character while each tone sounds, waits the gap after each tone, releases the
// transmitter. Every step that fails is reported ("Fehler im Modul WAVE-Ausgabe") and the run
// goes on; the transmitter is never left keyed.
class Player {
  public:
    using Wait = std::function<void(std::chrono::milliseconds)>;

    // One step of `pause` is this long.
    static constexpr std::chrono::milliseconds kGapStep{20};

    Player(SoundOutput &sound, SerialPort &port, Prompts &prompts, Wait wait);

    void waveausgabe(const QString &mbefehle, PlayerControls &controls);

  private:
    void playSequence(ErrorTrap &trap, const QString &mbefehle, PlayerControls &controls);
    void releaseQuietly() noexcept;

    SoundOutput &sound_;
    SerialPort &port_;
    Prompts &prompts_;
    Wait wait_;
};

} // namespace tarvik
