// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/command_queue.h"

#include "panel/command_catalogue.h"

#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

namespace tarvik {

// Example: code "57" with caption "10" gives "Senderhaltezeit [Sek] 10". A caption with letters,
// or a code whose first character is not a group digit (toInt gives 0), keeps just the simplified
// caption.
QString waitingName(const QString &commandCode, const QString &caption) {
    const QString name = caption.simplified();
    static const QRegularExpression number(u"^\\d+$"_s);
    const int group = commandCode.left(1).toInt();
    if (group < 1 || group > int(functionGroups().size()) || !number.match(name).hasMatch())
        return name;
    return functionGroups()[std::size_t(group - 1)].caption + u' ' + name;
}

CommandQueue::CommandQueue(Start start, Changed changed)
    : start_(std::move(start)), changed_(std::move(changed)) {}

bool CommandQueue::offer(QueuedCommand command) {
    // Any click clears the "Abgebrochen" line, even one that is refused.
    stopped_.clear();
    if (!running_) {
        // running_ and the name are set before start_ runs, because start_ may end the command at
        // once. ended() then sees a running command and moves on to the next one.
        running_ = true;
        runningName_ = command.name;
        transmitterWait_ = false;
        refused_.clear();
        tell();
        start_(command);
        return true;
    }
    // When the queue is full, the new command is dropped, not queued, and only its name is kept
    // for line().
    if (waiting_.size() >= kMostWaiting) {
        refused_ = command.name;
        tell();
        return false;
    }
    waiting_.append(std::move(command));
    refused_.clear();
    tell();
    return true;
}

void CommandQueue::ended(Ending ending) {
    // Ends that arrive while nothing runs are ignored, so a second end for the same command cannot
    // start one that waits.
    if (!running_)
        return;
    if (ending == Ending::Stopped) {
        // A stop drops every command still waiting. startNext then finds the queue empty and marks
        // it idle, leaving the stopped name on the line.
        waiting_.clear();
        stopped_ = runningName_;
    }
    startNext();
}

void CommandQueue::waitsForTransmitter(const QString &holder) {
    if (!running_)
        return;
    transmitterWait_ = true;
    transmitterHolder_ = holder;
    tell();
}

void CommandQueue::gotTransmitter() {
    // tell() runs only if a wait for the transmitter was actually shown, so a sequence that never
    // waited causes no extra update.
    if (!std::exchange(transmitterWait_, false))
        return;
    tell();
}

void CommandQueue::dropWaiting() {
    // Returns without telling when there is nothing to clear, so a stop on an empty queue does not
    // redraw the line.
    if (waiting_.isEmpty() && refused_.isEmpty())
        return;
    waiting_.clear();
    refused_.clear();
    tell();
}

// Nothing after start_: it may have ended the command and started the next one already.
void CommandQueue::startNext() {
    // Moving on clears any refusal and any transmitter wait from the line.
    refused_.clear();
    transmitterWait_ = false;
    if (waiting_.isEmpty()) {
        running_ = false;
        tell();
        return;
    }
    const QueuedCommand next = waiting_.takeFirst();
    runningName_ = next.name;
    tell();
    start_(next);
}

// The count first, so that it stays in sight when the panel cuts the line short.
QString CommandQueue::line() const {
    // After a stop, running_ is false because everything waiting was dropped, so the stop is shown
    // until the next click clears stopped_.
    if (!stopped_.isEmpty() && !running_)
        return u"Abgebrochen: %1"_s.arg(stopped_);
    QStringList names;
    // While the running command waits for the transmitter, it is counted and named first. With two
    // waiting behind it the line reads "Wartet (3) auf den Sender (holder): running, first,
    // second".
    if (transmitterWait_)
        names.append(runningName_);
    for (const QueuedCommand &command : waiting_)
        names.append(command.name);
    QString waiting;
    if (!names.isEmpty() && !transmitterWait_) {
        waiting = u"Wartet (%1): %2"_s.arg(names.size()).arg(names.join(u", "_s));
    } else if (!names.isEmpty()) {
        const QString holder =
            transmitterHolder_.isEmpty() ? QString() : u" ("_s + transmitterHolder_ + u')';
        waiting = u"Wartet (%1) auf den Sender%2: %3"_s.arg(names.size())
                      .arg(holder, names.join(u", "_s));
    }
    if (refused_.isEmpty())
        return waiting;
    // The refusal is put in front of the waiting part, for example "Nicht angenommen, schon 5
    // warten: X; Wartet (5): …".
    return u"Nicht angenommen, schon %1 warten: %2; %3"_s.arg(kMostWaiting).arg(refused_, waiting);
}

void CommandQueue::tell() const {
    // A queue built without a Changed callback just skips the notification.
    if (changed_)
        changed_(*this);
}

} // namespace tarvik
