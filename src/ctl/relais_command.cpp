// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/relais_command.h"

#include "ctl/ctl_repeater.h"
#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
#include "platform/failure.h"
#include "platform/prompts.h"
#include "repeaters/data_folder.h"
#include "repeaters/repeaters.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Stored folder paths are shown with the platform's own separators, for example backslashes on
// Windows.
QString native(const QString &path) {
    return QDir::toNativeSeparators(path);
}

// One tab-separated line per repeater on the standard output, in the terminal's encoding; the
// marker goes to the one the panel would start with.
int list(CtlSeams &seams) {
    const RepeaterList list = ctlRepeaters(seams.prompts);
    // An empty list only prints the hint; no lines follow, and the status is still Success.
    if (list.repeaters.isEmpty())
        seams.prompts.information(
            u"tarvik16-ctl: noch kein Relais angelegt (tarvik16-ctl relais new NAME)"_s);
    // The marked one is the last used if it is still in the list, else the first one; a lastUsed
    // naming a removed repeater therefore marks the first.
    const Repeater *last = list.find(list.lastUsed);
    const QString inUse = last                       ? last->name
                          : list.repeaters.isEmpty() ? QString()
                                                     : list.repeaters.first().name;
    for (const Repeater &repeater : list.repeaters)
        seams.output(((repeater.name == inUse ? u"*\t"_s : u" \t"_s) + repeater.name + u'\t' +
                      native(repeater.folder) + u'\n')
                         .toLocal8Bit());
    return exit_status::Success;
}

// Every list that cannot be written ends with the file status, whatever the reason text says.
int unsaved(CtlSeams &seams, const QString &reason) {
    seams.prompts.critical(
        u"tarvik16-ctl: Die Liste der Relais lässt sich nicht speichern.\n%1"_s.arg(reason));
    return exit_status::File;
}

// The change under the list's lock; what it says, once it is kept.
int change(CtlSeams &seams, const RepeaterChange &change, const std::function<QString()> &done) {
    // A RepeaterRefusal thrown by the change itself ends up here as well, so a change function
    // refuses by throwing. done() is called only after the change is kept, so whatever the change
    // function captured (made, removed, chosen) is filled by then.
    try {
        changeRepeaters(repeatersFile(), change);
    } catch (const RepeaterRefusal &refusal) {
        seams.prompts.critical(u"tarvik16-ctl: %1"_s.arg(refusal.message()));
        return exit_status::Usage;
    } catch (const Failure &failure) {
        return unsaved(seams, failure.reason());
    }
    seams.prompts.information(u"tarvik16-ctl: %1"_s.arg(done()));
    return exit_status::Success;
}

// The list's writability is checked first, so that no folder is made for an entry that could not
// be saved.
int addNew(CtlSeams &seams, const QString &name) {
    // Refused before the folder is made.
    if (const std::optional<QString> problem = repeatersChangeProblem(repeatersFile()))
        return unsaved(seams, *problem);
    Repeater made;
    try {
        // Worked out once on the list as read now, only to learn the new repeater's folder before
        // the locked change; withFirstRepeater adds the data folder as the first entry when there
        // is no list yet, and the new one is always last.
        made = withNewRepeater(withFirstRepeater(ctlRepeaters(seams.prompts), dataFolder()), name,
                               dataFolder())
                   .repeaters.last();
    } catch (const RepeaterRefusal &refusal) {
        seams.prompts.critical(u"tarvik16-ctl: %1"_s.arg(refusal.message()));
        return exit_status::Usage;
    }
    // Asked before usableRepeaterFolder, so the answer is about the folder as it was found.
    const bool left = leftFolder(made.folder);
    if (!usableRepeaterFolder(seams.prompts, made))
        return exit_status::File;
    if (left)
        seams.prompts.information(
            u"tarvik16-ctl: %1: übernommen."_s.arg(leftFolderText(made.folder)));
    // Recomputed under the lock from the list as it is then, since it may have changed since it
    // was read; made is overwritten so the message names the folder actually kept.
    return change(
        seams,
        [&](const RepeaterList &now) {
            RepeaterList changed =
                withNewRepeater(withFirstRepeater(now, dataFolder()), name, dataFolder());
            made = changed.repeaters.last();
            return changed;
        },
        [&] { return u"Relais „%1“ angelegt, Ordner %2"_s.arg(made.name, native(made.folder)); });
}

int remove(CtlSeams &seams, const QString &name) {
    // Filled from the list under the lock before the entry goes, so the message can still name its
    // folder.
    Repeater removed;
    return change(
        seams,
        [&](const RepeaterList &now) {
            if (const Repeater *repeater = now.find(name))
                removed = *repeater;
            return withoutRepeater(now, name);
        },
        [&] {
            return u"Relais „%1“ entfernt; sein Ordner %2 mit den Dateien und dem Verlauf "
                   "bleibt erhalten."_s.arg(removed.name, native(removed.folder));
        });
}

int use(CtlSeams &seams, const QString &name) {
    QString chosen;
    return change(
        seams,
        [&](RepeaterList now) {
            // An unknown name throws, which change() turns into the usage status. chosen takes the
            // name as stored in the list.
            const Repeater *repeater = now.find(name);
            if (!repeater)
                throw RepeaterRefusal(u"Ein Relais namens „%1“ gibt es nicht."_s.arg(name));
            chosen = repeater->name;
            now.lastUsed = chosen;
            return now;
        },
        [&] { return u"Das Bedienfeld startet mit dem Relais „%1“."_s.arg(chosen); });
}

} // namespace

int runRelais(const CtlArguments &arguments, CtlSeams &seams) {
    // Missing operands come back as empty strings from value().
    const QString action = arguments.operands.value(0);
    const QString name = arguments.operands.value(1).trimmed();
    if (action == "list"_L1)
        return list(seams);
    if (action == "new"_L1)
        return addNew(seams, name);
    if (action == "rename"_L1) {
        // A name the list refuses for renaming throws inside the change and gives the usage
        // status.
        const QString newName = arguments.operands.value(2).trimmed();
        return change(
            seams, [&](const RepeaterList &now) { return withRenamedRepeater(now, name, newName); },
            [&] { return u"Relais „%1“ heißt jetzt „%2“."_s.arg(name, newName); });
    }
    if (action == "remove"_L1)
        return remove(seams, name);
    // Any action other than list, new, rename and remove reaches use, not only "use" itself.
    return use(seams, name);
}

} // namespace tarvik
