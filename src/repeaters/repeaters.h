// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operator's repeaters, each with a folder of its own for the panel's files and the history:
// their list, its file and its changes.

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tarvik {

class Prompts;

// A repeater the operator looks after: its controller has access codes and a parameter set of
// its own, so the panel's files (DTMF_CODE.INI, Button.txt) and the history of reads and sends
// live in a folder of its own. The station's settings (sound output, keying, COM choice) are
// the operator's and stay shared.
struct Repeater {
    QString name;
    QString folder;
    bool operator==(const Repeater &) const = default;
};

// The operator's repeaters in the order he made them, and the one he used last in the windows.
struct RepeaterList {
    QList<Repeater> repeaters;
    QString lastUsed; // a name; empty before the first
    bool operator==(const RepeaterList &) const = default;

    // The repeater of a name, in any letter case; nullptr when there is none.
    const Repeater *find(const QString &name) const;
};

// A change to the list the program does not make; the message says why, in German.
class RepeaterRefusal : public std::runtime_error {
  public:
    explicit RepeaterRefusal(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

  private:
    QString message_;
};

// Why a name cannot name a repeater: empty, "." or "..", a slash or a control character in it,
// longer than 64 characters, or the name of another repeater in any letter case (`renaming`:
// the repeater being renamed, which may keep its own name). Nothing when it can. Blanks at the
// ends do not count; callers pass the name with them removed.
std::optional<QString> repeaterNameProblem(const QString &name, const RepeaterList &list,
                                           const QString &renaming = {});

// The name of the first repeater, which keeps the data folder of the time before repeaters.
QString firstRepeaterName();

// The list with the first repeater when it has none: a first start from the menu keeps the
// data folder and all it holds as that repeater's folder.
RepeaterList withFirstRepeater(RepeaterList list, const QString &dataFolder);

// A new repeater behind the others, in <data folder>/relais/<name> (a folder left there under
// the name in another letter case, when there is one), or with "-2" and so on when another
// repeater has that folder: two repeaters never share one. Throws RepeaterRefusal for a name
// that cannot be one.
RepeaterList withNewRepeater(RepeaterList list, const QString &name, const QString &dataFolder);

// The repeater renamed; its folder stays where it is. Throws RepeaterRefusal.
RepeaterList withRenamedRepeater(RepeaterList list, const QString &name, const QString &newName);

// The list without the repeater; its folder and files stay on the disk. The last one is never
// removed: throws RepeaterRefusal.
RepeaterList withoutRepeater(RepeaterList list, const QString &name);

// $XDG_CONFIG_HOME/tarvik16/relais.conf
QString repeatersFile();

// The list kept in the file; an empty one when there is none. A damaged line is passed over
// with what it holds (`damagedLines`: each one); entries without a name or a folder are passed
// over too.
struct StoredRepeaters {
    RepeaterList list;
    QList<int> damagedLines;
};
StoredRepeaters readRepeaters(const QString &file);
RepeaterList loadRepeaters(const QString &file);

// Keeps the list in the file, the file as it was as relais.conf.bak beside it; throws
// Failure(PathFileAccess) when it cannot be written.
void saveRepeaters(const QString &file, const RepeaterList &list);

// Why the list in the file may not be changed: it has damaged lines, each named. A rewrite
// would drop the entries on them, and with them the way to their folders, codes and history,
// so the list stays as it is until the operator mends the file. Nothing when it may.
std::optional<QString> repeatersChangeProblem(const QString &file);

// A change of the list, made from the list as it is in the file now; throws RepeaterRefusal
// for a change the program does not make.
using RepeaterChange = std::function<RepeaterList(const RepeaterList &)>;

// How long a change waits for another program's change of the list to end.
inline constexpr int kRepeatersLockWaitMs = 5000;

// Changes the list in the file under a lock beside it (relais.conf.lock), so that programs
// changing it at once each change the list the other left: reads it afresh, makes the change
// and keeps the result, which it returns. Throws RepeaterRefusal from the change, and
// Failure(PathFileAccess) when the lock is not had within kRepeatersLockWaitMs, the file has
// damaged lines (repeatersChangeProblem) or the list cannot be written.
RepeaterList changeRepeaters(const QString &file, const RepeaterChange &change,
                             int lockWaitMs = kRepeatersLockWaitMs);

// changeRepeaters on the operator's file; a refusal or failure is reported and gives nothing.
std::optional<RepeaterList> changeKeptRepeaters(Prompts &prompts, const RepeaterChange &change);

// Whether the operator's list may be changed now; says why not as changeKeptRepeaters would.
bool keptRepeatersMayChange(Prompts &prompts);

// The operator's list as it is now; damaged lines are reported once.
RepeaterList currentRepeaters(Prompts &prompts);

// Says once that the operator's list has damaged lines and stays as it is.
void reportRepeatersDamage(Prompts &prompts, const QList<int> &lines);

// A folder that holds files already, left by a repeater removed from the list: a new repeater
// of that name would find its access codes and history there.
bool leftFolder(const QString &folder);
// "Den Ordner <folder> gibt es schon (Zugangscodes, Verlauf)", and the question with
// ": übernehmen?" behind it.
QString leftFolderText(const QString &folder);
QString leftFolderQuestion(const QString &folder);

// Makes the repeater's folder when it is missing and checks that it takes files; when it does
// not, says so once, by the repeater's name, and gives false.
bool usableRepeaterFolder(Prompts &prompts, const Repeater &repeater);

} // namespace tarvik
