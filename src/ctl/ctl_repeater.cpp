// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_repeater.h"

#include "common/text_files.h"
#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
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

bool usesRepeaterFiles(const CtlArguments &arguments) {
    switch (arguments.command) {
    case Command::Read:
    case Command::Send:
        return true;
    case Command::Play:
    case Command::Serve:
        return arguments.codesFile.isEmpty();
    default:
        return false;
    }
}

void useFolderOf(const Repeater &repeater, CtlSeams &seams) {
    setRepeaterFolder(repeater.folder);
    seams.workingFolder = repeater.folder;
}

} // namespace

int findCtlRepeater(const CtlArguments &arguments, CtlSeams &seams) {
    if (!arguments.repeater.isEmpty()) {
        try {
            useFolderOf(requestedRepeater(currentRepeaters(seams.prompts), arguments.repeater),
                        seams);
            return exit_status::Success;
        } catch (const RepeaterRefusal &refusal) {
            seams.prompts.critical(u"tarvik16-ctl: %1"_s.arg(refusal.message()));
            return exit_status::Usage;
        }
    }
    if (!usesRepeaterFiles(arguments))
        return exit_status::Success;
    // Without repeaters there is nothing to choose from: the behaviour of the time before them.
    const RepeaterList list = currentRepeaters(seams.prompts);
    if (list.repeaters.isEmpty())
        return exit_status::Success;
    const QString codes = findFileAnyCase(kAccessCodeFileName, seams.workingFolder);
    if (!codes.isEmpty()) {
        setRepeaterFolder({});
        seams.prompts.information(
            u"tarvik16-ctl: %1 im Arbeitsverzeichnis, kein Relais; Verlauf in %2"_s.arg(
                QDir::toNativeSeparators(codes), QDir::toNativeSeparators(repeaterFolder())));
        return exit_status::Success;
    }
    const Repeater *last = list.find(list.lastUsed);
    const Repeater repeater = last ? *last : list.repeaters.first();
    useFolderOf(repeater, seams);
    seams.prompts.information(
        u"tarvik16-ctl: Relais „%1“ (zuletzt im Bedienfeld benutzt), Ordner %2"_s.arg(
            repeater.name, QDir::toNativeSeparators(repeater.folder)));
    return exit_status::Success;
}

} // namespace tarvik
