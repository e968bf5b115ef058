// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_file_buttons.h"

#include "common/blanks.h"
#include "common/error_trap.h"
#include "common/text_files.h"
#include "parameters/flag_bytes.h"
#include "parameters/operation_messages.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_window.h"
#include "platform/failure.h"
#include "platform/prompts.h"
#include "widgets/file_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace tarvik {
namespace {

// Shows a dialog and puts its result into `dateiname` at once, whatever it is. A dialog that
// fails counts as cancelled: the old name must not be taken for the operator's choice.
QString chooseFile(ParameterWindow &window, ErrorTrap &trap,
                   const std::function<QString()> &showDialog) {
    // When the dialog throws, chosen stays empty and the trap reports the failure, so dateiname is
    // cleared instead of keeping the old name.
    QString chosen;
    trap.step([&] { chosen = showDialog(); });
    window.controls().dateiname->setText(chosen);
    return chosen;
}

// The value box shows the boxes' sum even when no box changed, so that it never keeps a
// value (such as 240.4 or 300) that the boxes cannot hold.
void showSum(ParameterWindow &window, const QString &key) {
    // The first flag byte's key selects flag 1; any other key is handled as flag 2.
    if (key == flagBytes()[0].key)
        window.berechneflag1();
    else
        window.berechneflag2();
}

void followBits(ParameterWindow &window, const QString &key, const QString &bits) {
    if (key == flagBytes()[0].key)
        window.flag1_bin(bits);
    else
        window.flag2_bin(bits);
    // The sum is computed after the bits are applied, so the value box matches the boxes.
    showSum(window, key);
}

// Steps run against the live window in the order that parameterLoadSteps produced them.
void carryOut(ParameterWindow &window, const ParameterLoadStep &step) {
    switch (step.action) {
    case ParameterLoadStep::Action::SetText:
        window.setText(step.key, step.text);
        break;
    case ParameterLoadStep::Action::FollowBits:
        followBits(window, step.key, step.text);
        break;
    case ParameterLoadStep::Action::KeepBoxes:
        showSum(window, step.key);
        break;
    case ParameterLoadStep::Action::Fail:
        // A failed step is thrown again as a Failure, so the surrounding trap step reports it
        // under the file-load module text.
        throw Failure(step.error);
    }
}

} // namespace

void saveParameterFile(ParameterWindow &window, const Dialog &dialog) {
    ErrorTrap trap(window.prompts(), module_text::FileSave);
    const QString chosen = chooseFile(
        window, trap, [&] { return dialog.SaveFile(std::nullopt, kParameterFileFilter); });
    // An empty or cancelled choice ends the save silently.
    if (trimBlanks(chosen).isEmpty())
        return;
    QLineEdit *dateiname = window.controls().dateiname;
    const QString name = withTxtEnding(chosen);
    // The name is written back only when the ending or the trimming changed it; for example,
    // "werte" is shown as "werte.txt".
    if (name != trimBlanks(chosen))
        dateiname->setText(name);
    // The box texts are read at the moment of saving. A write failure is reported by the trap, and
    // then no success message follows.
    const bool saved = trap.step([&] {
        replaceFile(name, parameterFileBytes([&](const QString &key) { return window.text(key); }));
    });
    if (!saved)
        return;
    window.prompts().information(QStringLiteral("Daten wurden in ") + dateiname->text() +
                                 QStringLiteral(" abgespeichert!"));
}

void loadParameterFile(ParameterWindow &window, const Dialog &dialog) {
    ErrorTrap trap(window.prompts(), module_text::FileLoad);
    // The chosen name is trimmed before loading; an empty result loads nothing.
    const QString name =
        trimBlanks(chooseFile(window, trap, [&] { return dialog.OpenFile(kParameterFileFilter); }));
    if (!name.isEmpty())
        loadParameterFileNamed(window, name);
}

void loadParameterFileNamed(ParameterWindow &window, const QString &name) {
    ErrorTrap trap(window.prompts(), module_text::FileLoad);
    QByteArray bytes;
    // When the file cannot be read, the failure is reported and nothing is changed.
    if (!trap.step([&] { bytes = readWholeFile(name); }))
        return;
    // Each step has its own trap step, so a failed step is reported and the later steps still run.
    // The closing message appears even after failed steps.
    for (const ParameterLoadStep &step : parameterLoadSteps(bytes))
        trap.step([&] { carryOut(window, step); });
    window.prompts().information(QStringLiteral("Daten komplett eingelesen"));
}

void connectParameterFileButtons(ParameterWindow &window) {
    // One Dialog is shared by both buttons through shared_ptr and lives as long as the connections
    // do. The window is the context of both connections, so they end with it.
    const auto dialog = std::make_shared<Dialog>(window.prompts());
    QObject::connect(window.buttons().Daten_in_Datei_speichern, &QPushButton::clicked, &window,
                     [&window, dialog] { saveParameterFile(window, *dialog); });
    QObject::connect(window.buttons().Datei_lesen, &QPushButton::clicked, &window,
                     [&window, dialog] { loadParameterFile(window, *dialog); });
}

} // namespace tarvik
