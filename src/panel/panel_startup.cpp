// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panel_startup.h"

#include "common/blanks.h"
#include "common/error_trap.h"
#include "common/numbers.h"
#include "common/text_files.h"
#include "panel/access_code_file.h"
#include "panel/button_labels.h"
#include "panel/panel_values.h"
#include "panel/panel_window.h"

namespace tarvik {
namespace {

// A missing label file is not an error: the captions the panel has stay unchanged. A file that
// cannot be read is reported and ends the step. Otherwise each caption is set in its own step, so
// one that fails does not stop the others, and an entry with no value leaves that button's caption
// unchanged.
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

StartupValues gatherStartupValues(const QString &path, ErrorTrap &trap) {
    // With no access-code file found, fallbackStartupValues supplies the values instead.
    if (path.isEmpty())
        return fallbackStartupValues();
    QByteArray bytes;
    // A file that is there but cannot be read is reported once; its values stay empty.
    if (!trap.step([&] { bytes = readWholeFile(path); }))
        return {};
    return readAccessCodeFile(bytes, trap);
}

} // namespace

StartupValues panelStartupValues(const QString &accessCodeFile, ErrorTrap &trap) {
    // These defaults apply to fallback and file values alike, and to the empty values after a read
    // failure. A blank high-speed value becomes "0" and a blank pause becomes "5".
    StartupValues values = gatherStartupValues(accessCodeFile, trap);
    if (trimBlanks(values.highspeed).isEmpty())
        values.highspeed = QStringLiteral("0");
    if (trimBlanks(values.pause).isEmpty())
        values.pause = QStringLiteral("5");
    return values;
}

// settings arrive by value from the panel, so any field this does not set, or a value that fails
// its check, keeps what the panel had. The start character and access codes are cut to their fixed
// lengths.
AccessCodeSettings startupSettings(const StartupValues &values, AccessCodeSettings settings,
                                   ErrorTrap &trap) {
    settings.startCharacter = values.startCharacter.left(kStartCharacterLength);
    for (std::size_t i = 0; i < settings.accessCodes.size(); ++i)
        settings.accessCodes.at(i) = values.accessCodes.at(i).left(kAccessCodeLength);
    trap.step([&] {
        // The assignment comes last in the step. When the number fails the check-box check, trap
        // reports it and settings.highspeed keeps the panel's value. The pause below works the
        // same way.
        const int highspeed = roundHalfEven(leadingNumber(values.highspeed));
        checkCheckBoxValue(QStringLiteral("Highspeed"), highspeed);
        settings.highspeed = highspeed;
    });
    trap.step([&] {
        const int pause = roundHalfEven(leadingNumber(values.pause));
        checkPauseValue(pause);
        settings.pause = pause;
    });
    if (trap.step([&] { checkCheckBoxValue(QStringLiteral("PTT"), values.ptt); }))
        settings.ptt = values.ptt;
    // The port is taken as read, without a check.
    settings.port = values.port;
    return settings;
}

void loadPanel(PanelWindow &panel, Prompts &prompts) {
    // One trap serves the whole load, so every failure is reported with the same "Form-Load"
    // prefix and the load goes on with the next step.
    ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul Form-Load "));
    const QString folder = panel.filesFolder();
    // The data folder of a first start from the menu does not exist yet.
    trap.step([&] { makeFolder(folder); });

    const StartupValues values =
        panelStartupValues(findFileAnyCase(kAccessCodeFileName, folder), trap);
    const AccessCodeSettings settings = startupSettings(values, panel.accessCodeSettings(), trap);
    trap.step([&] { panel.applySettings(settings); });

    // The captions load after applySettings, so the settings step does not overwrite them.
    loadOutputCaptions(panel, folder, trap);
    panel.repaint();
}

} // namespace tarvik
