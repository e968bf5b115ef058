// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/command_history.h"

#include "common/error_trap.h"
#include "panel/command_catalogue.h"
#include "parameters/parameter_history.h"

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Keying::Failed has no return of its own inside the switch: it falls through to the text after
// it, which any other value also gets.
QString keyingText(PlayedCommand::Keying keying) {
    switch (keying) {
    case PlayedCommand::Keying::NotTicked:
        return u"ohne PTT"_s;
    case PlayedCommand::Keying::Keyed:
        return u"mit PTT"_s;
    case PlayedCommand::Keying::Failed:
        break;
    }
    return u"PTT fehlgeschlagen"_s;
}

} // namespace

// End::Failed falls through to "Fehler" after the switch, and so would any value outside the four
// named ones.
QString playedEndText(PlayedCommand::End end) {
    switch (end) {
    case PlayedCommand::End::Played:
        return u"gespielt"_s;
    case PlayedCommand::End::Stopped:
        return u"abgebrochen"_s;
    case PlayedCommand::End::NotSent:
        return u"nicht gesendet"_s;
    case PlayedCommand::End::Failed:
        break;
    }
    return u"Fehler"_s;
}

QString commandHistoryLine(const PlayedCommand &command) {
    QString group;
    // Every group is tested. Codes begin with their own group digit, so at most one caption
    // matches. A code with no group digit leaves the field empty, but the line keeps its tab.
    for (const FunctionGroup &entry : functionGroups())
        if (command.code.startsWith(QString::number(entry.number)))
            group = entry.caption;
    QStringList fields{command.when.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                       group,
                       command.caption.simplified(),
                       command.code.mid(1),
                       keyingText(command.keying),
                       playedEndText(command.end)};
    if (command.waited.count() > 0) {
        // Rounds up to whole tenths of a second. 2401 ms gives (2401 + 99) / 100 = 25 tenths,
        // written "2,5 s". A single millisecond already shows as "0,1 s".
        const qint64 tenths = (command.waited.count() + 99) / 100;
        fields.append(u"gewartet %1,%2 s"_s.arg(tenths / 10).arg(tenths % 10));
    }
    return fields.join(u'\t');
}

void CommandHistory::keep(const PlayedCommand &command) {
    try {
        appendCommandHistoryLine(commandHistoryLine(command), command.when);
    } catch (const Failure &failure) {
        // Only the first failure on this object is shown; every later one is dropped without a
        // word. The command itself has already ended either way.
        if (reported_)
            return;
        reported_ = true;
        ErrorTrap(prompts_, u"Fehler im Modul Verlauf "_s).report(failure);
    }
}

} // namespace tarvik
