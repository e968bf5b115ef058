// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/codes_command.h"

#include "common/error_trap.h"
#include "common/text_files.h"
#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
#include "panel/command_catalogue.h"

using namespace Qt::StringLiterals;

namespace tarvik {

QByteArray codeLines(const OutputCaptions &outputCaptions) {
    QString text;
    for (const CatalogueCommand &command : catalogueCommands()) {
        // Output buttons (group 1) take their caption from outputCaptions at index row − 1, so row
        // 1 is index 0. The other groups use the catalogue's own caption.
        const QString caption =
            command.group == 1 ? outputCaptions.at(std::size_t(command.row - 1)) : command.caption;
        // The command character is the code without its first character: code "3*" gives "*".
        text += u"%1\t%2\t%3\t%4\n"_s.arg(command.group)
                    .arg(caption.simplified(), command.code, command.code.mid(1));
    }
    return text.toUtf8();
}

int runCodes(CtlSeams &seams) {
    // Starts from the catalogue's output captions, so an entry that Button.txt leaves unset keeps
    // the catalogue caption.
    OutputCaptions captions;
    for (const CatalogueCommand &command : catalogueCommands())
        if (command.group == 1)
            captions.at(std::size_t(command.row - 1)) = command.caption;
    ErrorTrap trap(seams.prompts, u"Fehler im Modul Form-Load "_s);
    const QString path = findFileAnyCase(kButtonLabelFileName, seams.workingFolder);
    if (!path.isEmpty()) {
        QByteArray bytes;
        if (trap.step([&] { bytes = readWholeFile(path); })) {
            const auto read = readButtonLabels(bytes, trap);
            for (std::size_t i = 0; i < read.size(); ++i)
                if (read.at(i))
                    captions.at(i) = *read.at(i);
        }
    }
    // A failure counted by the trap, whether in reading or in parsing Button.txt, ends with the
    // file status before anything is printed.
    if (trap.failureCount() != 0)
        return exit_status::File;
    seams.output(codeLines(captions));
    return exit_status::Success;
}

} // namespace tarvik
