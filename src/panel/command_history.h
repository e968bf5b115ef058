// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The history of the commands the panel played, without their access codes.

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>

namespace tarvik {

class Prompts;

// One command the panel played, as its history keeps it: never the access code, which would
// let whoever reads the file key the repeater.
struct PlayedCommand {
    enum class End {
        Played,  // every tone went out
        Stopped, // Escape, closing the panel or "Programm beenden" ended it
        Failed,  // a failure ended it (reported once it has ended)
        NotSent, // another program held the transmitter for the whole wait: nothing sounded
    };
    enum class Keying {
        NotTicked, // PTT was not ticked: nothing was to be keyed
        Keyed,     // keyed and released as the sequence asked
        Failed,    // the transmitter could not be keyed or its release not confirmed
    };
    QDateTime when;
    QString code;    // the command code: group and command character
    QString caption; // the clicked button's caption as shown: two buttons may share a code
    Keying keying = Keying::NotTicked;
    End end = End::Played;
    // How long it waited for another program's sequence to end.
    std::chrono::milliseconds waited{0};
};

// "2026-12-24 18:00:00<TAB>Funktionsgruppe 1<TAB>Output 2 ein<TAB>4<TAB>mit PTT<TAB>gespielt":
// date and time, the group's caption, the clicked button's caption as it was shown with its runs of
// blanks made one, the command character, how the keying went ("mit PTT", "ohne PTT" or
// "PTT fehlgeschlagen"), how the sequence ended ("gespielt", "abgebrochen", "Fehler" or
// "nicht gesendet"), and only when it waited for another program's sequence, for how long:
// "gewartet 2,5 s" (tenths of a second, rounded up).
QString commandHistoryLine(const PlayedCommand &command);
// How the sequence ended, as the history says it: "gespielt", "abgebrochen", "Fehler" or
// "nicht gesendet".
QString playedEndText(PlayedCommand::End end);

// Keeps the commands in the history of the repeater in use. The first failure to write is
// reported ("Fehler im Modul Verlauf " and the number, the reason on a second line); later ones
// are not, so a folder that takes nothing does not interrupt every command on the air.
class CommandHistory {
  public:
    explicit CommandHistory(Prompts &prompts) : prompts_(prompts) {}
    void keep(const PlayedCommand &command);

  private:
    Prompts &prompts_;
    bool reported_ = false;
};

} // namespace tarvik
