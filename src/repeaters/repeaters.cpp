// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeaters/repeaters.h"

#include "common/settings_file_damage.h"
#include "common/text_files.h"
#include "platform/failure.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Counted in QString UTF-16 units, so a character outside the Basic Multilingual Plane counts as
// two.
constexpr qsizetype kLongestName = 64;

// Returns the stored entry, so callers go on with its exact spelling rather than the letter case
// the operator typed.
const Repeater &existing(const RepeaterList &list, const QString &name) {
    const Repeater *repeater = list.find(name);
    if (!repeater)
        throw RepeaterRefusal(u"Ein Relais namens „%1“ gibt es nicht."_s.arg(name));
    return *repeater;
}

// cleanPath lets "a/b/" and "a//b" match "a/b". Otherwise the comparison is exact: letter case
// counts and links are not resolved.
bool folderTaken(const RepeaterList &list, const QString &folder) {
    for (const Repeater &repeater : list.repeaters)
        if (QDir::cleanPath(repeater.folder) == QDir::cleanPath(folder))
            return true;
    return false;
}

// Turns repeaterNameProblem's message into a RepeaterRefusal. An empty `renaming` means a new
// repeater, whose name no entry may hold in any case.
void refuseBadName(const QString &name, const RepeaterList &list, const QString &renaming = {}) {
    if (const std::optional<QString> problem = repeaterNameProblem(name, list, renaming))
        throw RepeaterRefusal(*problem);
}

} // namespace

// Returns the first match in list order. readRepeaters keeps only the first of names equal in any
// case, so a list read from the file has at most one match.
const Repeater *RepeaterList::find(const QString &name) const {
    for (const Repeater &repeater : repeaters)
        if (repeater.name.compare(name, Qt::CaseInsensitive) == 0)
            return &repeater;
    return nullptr;
}

std::optional<QString> repeaterNameProblem(const QString &name, const RepeaterList &list,
                                           const QString &renaming) {
    // trimmed() is used only for this blank check. A name with spaces at its ends goes through the
    // later checks as given.
    if (name.trimmed().isEmpty())
        return u"Das Relais braucht einen Namen."_s;
    // The name becomes a folder name under relais/, so names that only mean the folder itself or
    // its parent are refused.
    if (name == "."_L1 || name == ".."_L1)
        return u"„%1“ kann kein Name eines Relais sein, da er kein Ordnername sein kann."_s.arg(
            name);
    // Both separators are refused, so a name always stays one path component below relais/.
    if (name.contains(u'/') || name.contains(u'\\'))
        return u"Der Name eines Relais darf keinen Schrägstrich enthalten: Er wird Name seines "
               "Ordners."_s;
    // Each UTF-16 unit is checked. Tab and newline are in the Other_Control category.
    for (const QChar character : name)
        if (character.category() == QChar::Other_Control)
            return u"Der Name eines Relais darf keine Steuerzeichen enthalten."_s;
    // For example, a name of 65 units is refused, and one of 64 passes.
    if (name.size() > kLongestName)
        return u"Der Name eines Relais darf höchstens %1 Zeichen lang sein."_s.arg(kLongestName);
    // A rename to the same name in another case, such as "nord" to "Nord", finds its own entry. It
    // passes because `renaming` is compared ignoring case.
    const Repeater *other = list.find(name);
    if (other && other->name.compare(renaming, Qt::CaseInsensitive) != 0)
        return u"Ein Relais namens „%1“ gibt es schon."_s.arg(other->name);
    return std::nullopt;
}

QString firstRepeaterName() {
    return u"Relais 1"_s;
}

// A list that has any repeater comes back unchanged, so this can run on every start from the menu.
RepeaterList withFirstRepeater(RepeaterList list, const QString &dataFolder) {
    if (list.repeaters.isEmpty())
        list.repeaters.append({firstRepeaterName(), dataFolder});
    return list;
}

RepeaterList withNewRepeater(RepeaterList list, const QString &name, const QString &dataFolder) {
    refuseBadName(name, list);
    // A folder left there under the name in another letter case is the one the name means.
    const QString relais = dataFolder + u"/relais"_s;
    // The exact folder for the name is tried first; only when it is not a directory are leftover
    // folders searched.
    QString base = relais + u'/' + name;
    // A leftover folder whose name differs only in case is taken unless another repeater already
    // has it. If several qualify, the last one in entryList's order wins.
    if (!QFileInfo(base).isDir())
        for (const QString &left : QDir(relais).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (left.compare(name, Qt::CaseInsensitive) == 0 &&
                !folderTaken(list, relais + u'/' + left))
                base = relais + u'/' + left;
    QString folder = base;
    // Counts up until no repeater has the folder. With relais/Nord and relais/Nord-2 taken, the
    // new repeater gets relais/Nord-3. Only the list is checked here, not the disk.
    for (int number = 2; folderTaken(list, folder); ++number)
        folder = base + u"-%1"_s.arg(number);
    list.repeaters.append({name, folder});
    return list;
}

RepeaterList withRenamedRepeater(RepeaterList list, const QString &name, const QString &newName) {
    // The lookup ignores case, so the exact stored name is fetched first; the loop below then
    // changes only that entry.
    const QString oldName = existing(list, name).name;
    refuseBadName(newName, list, oldName);
    for (Repeater &repeater : list.repeaters)
        if (repeater.name == oldName)
            repeater.name = newName;
    // Compared ignoring case, as find does, so a lastUsed stored in another case still follows the
    // rename.
    if (list.lastUsed.compare(oldName, Qt::CaseInsensitive) == 0)
        list.lastUsed = newName;
    return list;
}

RepeaterList withoutRepeater(RepeaterList list, const QString &name) {
    const QString oldName = existing(list, name).name;
    // Refused before anything is removed, so a list never ends empty and a start from the menu
    // always finds a first repeater.
    if (list.repeaters.size() == 1)
        throw RepeaterRefusal(
            u"„%1“ ist das einzige Relais und bleibt: Legen Sie erst ein anderes an."_s.arg(
                oldName));
    list.repeaters.removeIf([&](const Repeater &repeater) { return repeater.name == oldName; });
    // When the removed repeater was the last used, the first remaining one takes its place.
    if (list.lastUsed.compare(oldName, Qt::CaseInsensitive) == 0)
        list.lastUsed = list.repeaters.first().name;
    return list;
}

// GenericConfigLocation is the shared config root, so the program's folder is part of the path.
QString repeatersFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           u"/tarvik16/relais.conf"_s;
}

StoredRepeaters readRepeaters(const QString &file) {
    StoredRepeaters stored;
    // A missing file, or a folder under that name, is no damage: the result is an empty list with
    // no damaged lines.
    if (!QFileInfo(file).isFile())
        return stored;
    QByteArray content;
    try {
        content = readWholeFile(file);
    } catch (const Failure &) {
        // Unreadable as a whole: nothing of it can be used, and it is never rewritten unasked.
        stored.damagedLines = {1};
        return stored;
    }
    stored.damagedLines = damagedLineNumbers(content);
    // The readable lines go through a copy of their own: the settings reader would take a
    // damaged line's open quote across every line behind it.
    QTemporaryFile readable;
    // When the copy cannot be written, the result is an empty list with damagedLines as already
    // found.
    if (!readable.open() || readable.write(readableLines(content)) < 0 || !readable.flush())
        return stored;
    QSettings settings(readable.fileName(), QSettings::IniFormat);
    settings.beginGroup(u"relais"_s);
    // The entries by their numbers, not by the count behind them, which a file cut short lacks.
    QList<int> numbers;
    // QSettings numbers array entries from 1. Groups named "0", negative or not numeric give a
    // toInt of 0 or less and are left out.
    for (const QString &group : settings.childGroups())
        if (const int number = group.toInt(); number > 0)
            numbers.append(number);
    // Sorted so that the list keeps the saved order whatever order childGroups returns. For
    // example, entries 2, 10 and 1 are read as 1, 2, 10.
    std::sort(numbers.begin(), numbers.end());
    for (const int number : std::as_const(numbers)) {
        const QString entry = QString::number(number) + u'/';
        const Repeater repeater{settings.value(entry + u"name"_s).toString(),
                                settings.value(entry + u"folder"_s).toString()};
        // An entry whose name was already read, in any case, is dropped, so the earlier entry
        // wins. An entry missing its name or folder is dropped too.
        if (!repeater.name.isEmpty() && !repeater.folder.isEmpty() &&
            !stored.list.find(repeater.name))
            stored.list.repeaters.append(repeater);
    }
    settings.endGroup();
    // Read outside the group and not checked against the list. A name that matches no repeater is
    // handled by the fallback to the first repeater when the windows start.
    stored.list.lastUsed = settings.value(u"last"_s).toString();
    return stored;
}

RepeaterList loadRepeaters(const QString &file) {
    return readRepeaters(file).list;
}

void saveRepeaters(const QString &file, const RepeaterList &list) {
    const auto failure = [&file] {
        return Failure(error::PathFileAccess,
                       u"%1: die Liste der Relais lässt sich nicht schreiben"_s.arg(
                           QDir::toNativeSeparators(file)));
    };
    // Everything is written to a temporary file first, so a failure while QSettings writes never
    // touches relais.conf.
    QTemporaryFile written;
    if (!written.open())
        throw failure();
    // Only the name is needed from here on; QSettings opens the file by that name itself.
    written.close();
    {
        QSettings settings(written.fileName(), QSettings::IniFormat);
        // Written as an array, so entries get keys 1/name, 1/folder and so on, plus a size key.
        // readRepeaters reads them by those numbers.
        settings.beginWriteArray(u"relais"_s, int(list.repeaters.size()));
        for (int i = 0; i < list.repeaters.size(); ++i) {
            settings.setArrayIndex(i);
            settings.setValue(u"name"_s, list.repeaters[i].name);
            settings.setValue(u"folder"_s, list.repeaters[i].folder);
        }
        settings.endArray();
        settings.setValue(u"last"_s, list.lastUsed);
        // sync writes now, so that status() reports how this write went.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            throw failure();
    }
    try {
        // The config folder may not exist yet on a first save. Any Failure from making it,
        // preparing the rewrite or replacing the file becomes the one message naming the file.
        makeFolder(QFileInfo(file).absolutePath());
        prepareRewrite(file);
        replaceFile(file, readWholeFile(written.fileName()));
    } catch (const Failure &) {
        throw failure();
    }
}

std::optional<QString> repeatersChangeProblem(const QString &file) {
    // Reads the file afresh on each call. The verb follows the count: one line takes "lässt",
    // several take "lassen".
    const QList<int> lines = readRepeaters(file).damagedLines;
    if (lines.isEmpty())
        return std::nullopt;
    return u"%1, %2 %3 sich nicht lesen. Damit kein Relais verloren geht, lässt sich die Liste "
           "erst wieder ändern, wenn die Datei berichtigt ist."_s.arg(
               QDir::toNativeSeparators(file), linesText(lines),
               lines.size() == 1 ? u"lässt"_s : u"lassen"_s);
}

RepeaterList changeRepeaters(const QString &file, const RepeaterChange &change, int lockWaitMs) {
    try {
        // The folder must exist before the lock file can be made beside relais.conf.
        makeFolder(QFileInfo(file).absolutePath());
    } catch (const Failure &) {
        throw Failure(error::PathFileAccess,
                      u"%1: die Liste der Relais lässt sich nicht schreiben"_s.arg(
                          QDir::toNativeSeparators(file)));
    }
    QLockFile lock(file + u".lock"_s);
    // tryLock waits up to lockWaitMs. A lock held by another program past that time ends in a
    // message naming the lock file.
    if (!lock.tryLock(lockWaitMs))
        throw Failure(
            error::PathFileAccess,
            u"%1: die Liste der Relais ist gesperrt, ein anderes Programm ändert sie "
            "gerade (%2). Bitte noch einmal versuchen."_s.arg(
                QDir::toNativeSeparators(file), QDir::toNativeSeparators(file + u".lock"_s)));
    // Checked under the lock, so the damage seen is that of the file about to be changed.
    if (const std::optional<QString> problem = repeatersChangeProblem(file))
        throw Failure(error::PathFileAccess, *problem);
    // The change gets the list as read under the lock, not a copy the caller read earlier, so a
    // change made meanwhile by another program is kept. A RepeaterRefusal from the change leaves
    // before anything is saved.
    const RepeaterList changed = change(loadRepeaters(file));
    saveRepeaters(file, changed);
    return changed;
}

namespace {

void reportUnsaved(Prompts &prompts, const QString &reason) {
    prompts.message(Prompts::Icon::Critical, u"Liste der Relais"_s,
                    u"Die Liste der Relais lässt sich nicht speichern.\n%1"_s.arg(reason));
}

} // namespace

// A refusal is shown with its own message; a Failure gets the general heading. Either way nothing
// is returned.
std::optional<RepeaterList> changeKeptRepeaters(Prompts &prompts, const RepeaterChange &change) {
    try {
        return changeRepeaters(repeatersFile(), change);
    } catch (const RepeaterRefusal &refusal) {
        prompts.critical(refusal.message());
    } catch (const Failure &failure) {
        reportUnsaved(prompts, failure.reason());
    }
    return std::nullopt;
}

bool keptRepeatersMayChange(Prompts &prompts) {
    // Only reads and takes no lock, so the file can change between this answer and a later change.
    const std::optional<QString> problem = repeatersChangeProblem(repeatersFile());
    if (problem)
        reportUnsaved(prompts, *problem);
    return !problem;
}

RepeaterList currentRepeaters(Prompts &prompts) {
    // Damage is reported, but the entries that could be read are still returned.
    const StoredRepeaters stored = readRepeaters(repeatersFile());
    reportRepeatersDamage(prompts, stored.damagedLines);
    return stored.list;
}

void reportRepeatersDamage(Prompts &prompts, const QList<int> &lines) {
    reportDamageOnce(prompts, repeatersFile(), lines, u"Die Liste der Relais"_s,
                     u"Damit kein Relais verloren geht, bleibt die Datei, wie sie ist, und die "
                     "Liste lässt sich erst wieder ändern, wenn die Datei berichtigt ist."_s);
}

// Any entry counts, hidden and system files included. The isDir check keeps a plain file at that
// path from counting.
bool leftFolder(const QString &folder) {
    return !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot) &&
           QFileInfo(folder).isDir();
}

QString leftFolderText(const QString &folder) {
    return u"Den Ordner %1 gibt es schon (Zugangscodes, Verlauf)"_s.arg(
        QDir::toNativeSeparators(folder));
}

QString leftFolderQuestion(const QString &folder) {
    return leftFolderText(folder) + u": übernehmen?"_s;
}

bool usableRepeaterFolder(Prompts &prompts, const Repeater &repeater) {
    try {
        // A failure to make the folder and a folder that exists but is not writable end in the
        // same message.
        makeFolder(repeater.folder);
        if (QFileInfo(repeater.folder).isWritable())
            return true;
    } catch (const Failure &) {
    }
    prompts.message(
        Prompts::Icon::Critical, u"Ordner des Relais"_s,
        u"Der Ordner des Relais „%1“ lässt sich nicht anlegen oder beschreiben:\n%2"_s.arg(
            repeater.name, QDir::toNativeSeparators(repeater.folder)));
    return false;
}

} // namespace tarvik
