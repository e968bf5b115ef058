// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/command_queue.h"

#include "panel/command_catalogue.h"

#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

namespace tarvik {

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
    if (!running_) {
        running_ = true;
        runningName_ = command.name;
        transmitterWait_ = false;
        refused_.clear();
        tell();
        start_(command);
        return true;
    }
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
    if (!running_)
        return;
    if (ending == Ending::Stopped)
        waiting_.clear();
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
    if (!std::exchange(transmitterWait_, false))
        return;
    tell();
}

void CommandQueue::dropWaiting() {
    if (waiting_.isEmpty() && refused_.isEmpty())
        return;
    waiting_.clear();
    refused_.clear();
    tell();
}

// Nothing after start_: it may have ended the command and started the next one already.
void CommandQueue::startNext() {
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

QString CommandQueue::line() const {
    if (!refused_.isEmpty())
        return u"Nicht angenommen, schon %1 warten: %2"_s.arg(kMostWaiting).arg(refused_);
    QStringList names;
    if (transmitterWait_)
        names.append(runningName_);
    for (const QueuedCommand &command : waiting_)
        names.append(command.name);
    if (names.isEmpty())
        return {};
    if (!transmitterWait_)
        return u"Wartet: "_s + names.join(u", "_s);
    const QString holder =
        transmitterHolder_.isEmpty() ? QString() : u" ("_s + transmitterHolder_ + u')';
    return u"Wartet auf den Sender%1: %2"_s.arg(holder, names.join(u", "_s));
}

void CommandQueue::tell() const {
    if (changed_)
        changed_(*this);
}

} // namespace tarvik
