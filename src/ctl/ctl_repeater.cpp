// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_repeater.h"

#include "common/text_files.h"
#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
#include "ctl/named_prompts.h"
#include "panel/access_code_file.h"
#include "platform/prompts.h"
#include "repeaters/repeater_choice.h"
#include "repeaters/repeater_in_use.h"
#include "repeaters/repeaters.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

using Command = CtlArguments::Command;

// Which commands look for a repeater when no --relais is given. read, send and codes always do.
// play and serve do only without --codes, since that file replaces the folder's access-code file.
// All other commands never do.
bool usesRepeaterFiles(const CtlArguments &arguments) {
    switch (arguments.command) {
    case Command::Read:
    case Command::Send:
        return true;
    case Command::Play:
    case Command::Serve:
        return arguments.codesFile.isEmpty();
    case Command::Codes:
        return true;
    default:
        return false;
    }
}

// Said, since a repeater whose folder lacks the file would otherwise play the fallback codes
// unnoticed, and those open no repeater that has codes of its own.
void tellFallbackCodes(const CtlArguments &arguments, const Repeater &repeater, Prompts &prompts) {
    // Warns only for play without --codes, and only when the repeater's folder has no access-code
    // file under any capitalisation of its name.
    if (arguments.command != Command::Play || !arguments.codesFile.isEmpty() ||
        !findFileAnyCase(kAccessCodeFileName, repeater.folder).isEmpty())
        return;
    const StartupValues fallbacks = fallbackStartupValues();
    QStringList codes;
    // Copied into a QStringList so the codes can be joined with commas.
    for (const QString &code : fallbacks.accessCodes)
        codes.append(code);
    prompts.warning(u"tarvik16-ctl: Relais „%1“: kein %2 in %3; es gelten die Voreinstellungen "
                    "des Bedienfelds (Startzeichen %4, Zugangscodes %5)"_s.arg(
                        repeater.name, kAccessCodeFileName,
                        QDir::toNativeSeparators(repeater.folder), fallbacks.startCharacter,
                        codes.join(u", "_s)));
}

// Points both the repeater folder and the working folder at the repeater, so later lookups such as
// Button.txt and the access-code file search there. It then checks whether the fallback warning is
// needed.
void useFolderOf(const CtlArguments &arguments, const Repeater &repeater, CtlSeams &seams) {
    setRepeaterFolder(repeater.folder);
    seams.workingFolder = repeater.folder;
    tellFallbackCodes(arguments, repeater, seams.prompts);
}

} // namespace

RepeaterList ctlRepeaters(Prompts &prompts) {
    NamedPrompts named(prompts);
    return currentRepeaters(named);
}

// Returns Usage only when --relais names a repeater that requestedRepeater refuses; every other
// path returns Success, possibly with nothing changed.
int findCtlRepeater(const CtlArguments &arguments, CtlSeams &seams) {
    // An explicit --relais is used for every command, including those that usesRepeaterFiles
    // leaves out.
    if (!arguments.repeater.isEmpty()) {
        try {
            useFolderOf(arguments,
                        requestedRepeater(ctlRepeaters(seams.prompts), arguments.repeater), seams);
            return exit_status::Success;
        } catch (const RepeaterRefusal &refusal) {
            seams.prompts.critical(u"tarvik16-ctl: %1"_s.arg(refusal.message()));
            return exit_status::Usage;
        }
    }
    if (!usesRepeaterFiles(arguments))
        return exit_status::Success;
    // Without repeaters there is nothing to choose from: the behaviour of the time before them.
    const RepeaterList list = ctlRepeaters(seams.prompts);
    if (list.repeaters.isEmpty())
        return exit_status::Success;
    const QString codes = findFileAnyCase(kAccessCodeFileName, seams.workingFolder);
    // An access-code file in the working folder takes precedence over every repeater, and the
    // working folder is kept as it is.
    if (!codes.isEmpty()) {
        setRepeaterFolder({});
        // codes keeps no history: only where its Button.txt comes from is worth a line.
        seams.prompts.information(
            arguments.command == Command::Codes
                ? u"tarvik16-ctl: %1 im Arbeitsverzeichnis, kein Relais"_s.arg(
                      QDir::toNativeSeparators(codes))
                : u"tarvik16-ctl: %1 im Arbeitsverzeichnis, kein Relais; Verlauf in %2"_s.arg(
                      QDir::toNativeSeparators(codes), QDir::toNativeSeparators(repeaterFolder())));
        return exit_status::Success;
    }
    // Takes the last-used repeater if the list still has it, else the first. The list cannot be
    // empty here, as checked above.
    const Repeater *last = list.find(list.lastUsed);
    const Repeater repeater = last ? *last : list.repeaters.first();
    seams.prompts.information(
        u"tarvik16-ctl: Relais „%1“ (zuletzt im Bedienfeld benutzt), Ordner %2"_s.arg(
            repeater.name, QDir::toNativeSeparators(repeater.folder)));
    useFolderOf(arguments, repeater, seams);
    return exit_status::Success;
}

} // namespace tarvik
