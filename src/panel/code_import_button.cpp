// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/code_import_button.h"

#include "common/blanks.h"
#include "common/error_trap.h"
#include "common/text_files.h"
#include "panel/code_import.h"
#include "panel/panel_window.h"
#include "parameters/parameter_file.h"
#include "platform/failure.h"
#include "platform/prompts.h"
#include "widgets/file_dialog.h"

namespace tarvik {

void importCodesFromParameterFile(PanelWindow &panel, Prompts &prompts, const Dialog &dialog) {
    // The prefix goes before the number of each error the trap reports.
    ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul Code-Einlesen "));
    QString path;
    trap.step([&] { path = trimBlanks(dialog.OpenFile(kParameterFileFilter)); });
    // A cancelled dialog leaves the path empty: nothing is imported and no message is shown.
    if (path.isEmpty())
        return;
    QByteArray bytes;
    // A file that cannot be read ends the import after its report, without the closing message.
    if (!trap.step([&] { bytes = readWholeFile(path); }))
        return;
    for (const CodeImportStep &step : codeImportSteps(bytes))
        trap.step([&] {
            if (step.error != 0)
                throw Failure(step.error);
            if (step.group == 0)
                panel.setStartCharacter(step.text);
            else
                panel.setAccessCode(step.group, step.text);
        });
    // The message also comes when some steps failed, as long as the file itself was read.
    prompts.information(QStringLiteral("Code komplett eingelesen"));
}

void connectCodeImportButton(PanelWindow &panel, Prompts &prompts) {
    // The Dialog is built once and kept inside the importer; `panel` and `prompts` are held by
    // reference and must outlive it.
    panel.setCodeImporter([&panel, &prompts, dialog = Dialog(prompts)] {
        importCodesFromParameterFile(panel, prompts, dialog);
    });
}

} // namespace tarvik
