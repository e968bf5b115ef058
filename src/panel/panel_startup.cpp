#include "panel/panel_startup.h"

#include "common/blanks.h"
#include "common/error_trap.h"
#include "common/numbers.h"
#include "common/text_files.h"
#include "panel/access_code_file.h"
#include "panel/button_labels.h"
#include "panel/panel_window.h"

namespace tarvik {
namespace {

StartupValues gatherStartupValues(const QString &folder, ErrorTrap &trap) {
    const QString path = findFileAnyCase(kAccessCodeFileName, folder);
    if (path.isEmpty())
        return fallbackStartupValues();
    QByteArray bytes;
    // A file that is there but cannot be read is reported once; its values stay empty.
    if (!trap.step([&] { bytes = readWholeFile(path); }))
        return {};
    return readAccessCodeFile(bytes, trap);
}

void loadOutputCaptions(PanelWindow &panel, const QString &folder, ErrorTrap &trap) {
    const QString path = findFileAnyCase(kButtonLabelFileName, folder);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    if (!trap.step([&] { bytes = readWholeFile(path); }))
        return;
    const auto captions = readButtonLabels(bytes, trap);
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (captions.at(i))
            trap.step([&] { panel.setOutputCaption(int(i), *captions.at(i)); });
}

} // namespace

void loadPanel(PanelWindow &panel, Prompts &prompts) {
    ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul Form-Load "));
    const QString folder = panel.filesFolder();
    // The data folder of a first start from the menu does not exist yet.
    trap.step([&] { makeFolder(folder); });

    StartupValues values = gatherStartupValues(folder, trap);
    if (trimBlanks(values.highspeed).isEmpty())
        values.highspeed = QStringLiteral("0");
    if (trimBlanks(values.pause).isEmpty())
        values.pause = QStringLiteral("5");

    trap.step([&] { panel.setStartCharacter(values.startCharacter); });
    for (int group = 1; group <= 6; ++group)
        trap.step([&] { panel.setAccessCode(group, values.accessCodes.at(group - 1)); });
    trap.step([&] { panel.setHighspeedValue(roundHalfEven(leadingNumber(values.highspeed))); });
    trap.step([&] { panel.setPauseValue(roundHalfEven(leadingNumber(values.pause))); });
    trap.step([&] { panel.setPttValue(values.ptt); });
    trap.step([&] { panel.setPortText(values.port); });

    loadOutputCaptions(panel, folder, trap);
    panel.repaint();
}

} // namespace tarvik
