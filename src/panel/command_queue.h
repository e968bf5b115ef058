// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands clicked while another plays, waiting their turn.

#include "station/station_settings.h"

#include <QList>
#include <QString>

#include <functional>

namespace tarvik {

// One command as a click asked for it: composed and with the station's settings of the moment
// of the click, so that nothing changed later alters a command already clicked.
struct QueuedCommand {
    QString code;     // command code: group and command character
    QString name;     // how the panel's line names it while it waits
    QString sequence; // what is played
    StationSettings station;
    QString caption; // the clicked button's caption as shown, for the history
};

// How the panel's line names a command: the caption as the button shows it, its runs of blanks
// made one; a caption that is a bare number ("120") after its group's caption, since several
// groups have the same numbers.
QString waitingName(const QString &commandCode, const QString &caption);

// The commands clicked while another plays: they wait their turn, at most kMostWaiting of them,
// and the first one starts as soon as the one before has ended, however it ended, unless that
// one was stopped: Escape, closing the panel or ending the program stop the one playing and
// drop those waiting, so nothing the operator has called off goes on the air afterwards.
//
// Start may end the command before it returns (a sequence refused at once); the queue then goes
// on with the next one as for any other end.
class CommandQueue {
  public:
    // A short queue: an operator keeps a few commands in mind, not a script, and each one that
    // waits may key the transmitter for seconds.
    static constexpr qsizetype kMostWaiting = 5;

    enum class Ending { Played, Failed, Stopped };

    using Start = std::function<void(const QueuedCommand &command)>;
    // Told after every change of busy() or line(), before a command starts.
    using Changed = std::function<void(const CommandQueue &queue)>;

    explicit CommandQueue(Start start, Changed changed = {});

    // A click: the command starts at once when none runs, otherwise it waits. A click while
    // kMostWaiting wait already is refused (false) and named in line().
    bool offer(QueuedCommand command);
    // The running command has ended.
    void ended(Ending ending);
    // Those waiting are dropped; stopping the running one is the caller's.
    void dropWaiting();
    // The running command waits for the transmitter, which another program holds (`holder`:
    // "tarvik16-ctl play, PID 4321", empty when not known), or has got it.
    void waitsForTransmitter(const QString &holder);
    void gotTransmitter();

    // A command runs or waits.
    bool busy() const { return running_; }
    const QList<QueuedCommand> &waiting() const { return waiting_; }
    // "Wartet (2): Output 2 ein, Output 2 aus"; while the running command waits for the
    // transmitter, "Wartet (3) auf den Sender (tarvik16-ctl play, PID 4321): " and it before
    // those; after a refused click, what was refused before those waiting, until the queue moves
    // on; after a stop, the command stopped, until the next click; empty when nothing waits.
    QString line() const;

  private:
    void startNext();
    void tell() const;

    Start start_;
    Changed changed_;
    QList<QueuedCommand> waiting_;
    bool running_ = false;
    QString runningName_;
    bool transmitterWait_ = false;
    QString transmitterHolder_;
    QString refused_; // the name of the click refused last, until the queue moves
    QString stopped_; // the name of the command stopped last, until the next click
};

} // namespace tarvik
