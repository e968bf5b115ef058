// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/compare_menu.h"

#include "common/error_trap.h"
#include "common/text_files.h"
#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "parameters/compare_setting.h"
#include "parameters/comparison_dialog.h"
#include "parameters/controller_link.h"
#include "parameters/file_parameter_set.h"
#include "parameters/history_dialog.h"
#include "parameters/history_list.h"
#include "parameters/operation_messages.h"
#include "parameters/parameter_comparison.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_table.h"
#include "parameters/parameter_window.h"
#include "widgets/file_dialog.h"
#include "widgets/screen_fit.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// None is what chooseSource returns when the dialog is cancelled or closed without a choice.
enum class Source { None, Controller, File, History };

// "Vergleichen …": what to compare the boxes with.
Source chooseSource(ParameterWindow &window) {
    QDialog dialog(&window);
    dialog.setObjectName(u"vergleichenMit"_s);
    dialog.setWindowTitle(u"Vergleichen – "_s + kAppTitle);
    setHelpChapter(dialog, help::Compare);
    auto *layout = new QVBoxLayout(scrollableContent(dialog));
    layout->addWidget(new QLabel(u"Die Werte in den Feldern vergleichen mit:"_s, &dialog));
    auto *buttons = new QDialogButtonBox(Qt::Vertical, &dialog);
    // chosen stays None unless an offered button sets it before accepting.
    Source chosen = Source::None;
    // The button lambdas write the local chosen by reference. They run only while exec() below
    // holds the dialog open.
    const auto offer = [&](const QString &caption, Source source) {
        QPushButton *button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&chosen, &dialog, source] {
            chosen = source;
            dialog.accept();
        });
    };
    offer(u"&Tarvik (jetzt lesen)"_s, Source::Controller);
    offer(u"&Parameterdatei …"_s, Source::File);
    offer(u"Eintrag im &Verlauf …"_s, Source::History);
    buttons->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
    // Cancelling emits rejected through the reject role, and the dialog closes with chosen still
    // None.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
    return chosen;
}

void compareWithController(ParameterWindow &window) {
    // A read that fails has been reported as a read failure is, and changes nothing.
    const std::optional<ReplyValues> values = window.link().readForComparing();
    // A failed read gives no values, and no comparison is shown.
    if (values)
        showDifferences(window, u"Tarvik"_s, parameterTextsFromReply(*values));
}

void compareWithFile(ParameterWindow &window) {
    // Each step runs under the trap, which reports a throw under the file-load module and returns
    // false. An empty name from the file dialog ends it quietly.
    ErrorTrap trap(window.prompts(), module_text::FileLoad);
    QString name;
    if (!trap.step([&] { name = Dialog(window.prompts()).OpenFile(kParameterFileFilter); }) ||
        name.isEmpty())
        return;
    ParameterTexts texts;
    // Only the texts of the file's parameter set are compared. A read or parse failure stops
    // before any comparison window appears.
    if (trap.step([&] { texts = fileParameterSet(readWholeFile(name)).texts; }))
        showDifferences(window, u"der Datei %1"_s.arg(name), texts);
}

void compare(ParameterWindow &window) {
    switch (chooseSource(window)) {
    case Source::None:
        break;
    case Source::Controller:
        compareWithController(window);
        break;
    case Source::File:
        compareWithFile(window);
        break;
    case Source::History:
        // History opens the same dialog as the "Verlauf" menu entry.
        showHistory(window);
        break;
    }
}

// Asks only when comparing before sending is on and the history has a newest entry; otherwise
// sending goes on unasked. The newest entry is the left side, the boxes the right, and the
// operator's answer decides.
bool confirmSend(ParameterWindow &window) {
    if (!compareBeforeSend())
        return true;
    const std::optional<HistoryItem> newest = newestParameterEntry(historyFolder());
    if (!newest)
        return true;
    const QStringList lines =
        differenceTexts(compareParameterSets(*newest->texts, boxTexts(window)));
    // Even with no differences the box is shown, so the operator still confirms the send.
    const QString heading =
        lines.isEmpty()
            ? u"Das Senden ändert nichts gegenüber %1."_s.arg(historyEntryName(*newest))
            : u"Das Senden ändert in Tarvik gegenüber %1:"_s.arg(historyEntryName(*newest));
    return showComparison(&window, {heading, lines, u"Senden"_s});
}

// Unlike sending, storing still asks when the history is empty, since no one knows whether the
// boxes were sent. With a newest entry equal to the boxes, storing goes on unasked.
bool confirmStore(ParameterWindow &window) {
    if (!compareBeforeSend())
        return true;
    const QString stores = u"Tarvik speichert, was es hält, nicht was das Fenster zeigt."_s;
    const std::optional<HistoryItem> newest = newestParameterEntry(historyFolder());
    if (!newest)
        return showComparison(
            &window, {u"Im Verlauf dieses Relais steht kein Lesen und kein Senden: Ob die Werte "
                      "der Felder gesendet sind, ist unbekannt. "_s +
                          stores,
                      {},
                      u"Trotzdem speichern"_s});
    const QStringList lines =
        differenceTexts(compareParameterSets(*newest->texts, boxTexts(window)));
    if (lines.isEmpty())
        return true;
    return showComparison(
        &window, {u"Gegenüber %1 halten die Felder Werte, die nicht gesendet wurden. "_s.arg(
                      historyEntryName(*newest)) +
                      stores,
                  lines, u"Trotzdem speichern"_s});
}

} // namespace

// One text per key of the parameter table, as the window's box shows it.
ParameterTexts boxTexts(const ParameterWindow &window) {
    ParameterTexts texts;
    for (const Parameter &parameter : parameterTable())
        texts.insert(parameter.key, window.text(parameter.key));
    return texts;
}

// texts is the left side and the boxes the right. The count in the heading is the number of
// difference lines: 3 lines give "…: 3".
void showDifferences(ParameterWindow &window, const QString &source, const ParameterTexts &texts) {
    const QStringList lines = differenceTexts(compareParameterSets(texts, boxTexts(window)));
    const QString heading =
        lines.isEmpty()
            ? u"Die Felder halten dieselben Werte wie %1."_s.arg(source)
            : u"Von %1 (links) zu den Feldern (rechts) verschieden: %2"_s.arg(source).arg(
                  lines.size());
    showComparison(&window, {heading, lines, {}});
}

// The Parameter menu goes before "Einstellungen", or at the end of the bar when that menu is
// absent. The before-send option is added only where the settings menu exists, but both guards are
// set in either case and read the stored setting.
void addCompareMenu(ParameterWindow &window) {
    QMenuBar *bar = window.menuBar();
    auto *menu = new QMenu(u"&Parameter"_s, bar);
    menu->setObjectName(u"menuParameter"_s);
    QMenu *settings = bar->findChild<QMenu *>(u"menuEinstellungen"_s);
    bar->insertMenu(settings ? settings->menuAction() : nullptr, menu);
    QAction *compareAction = menu->addAction(u"&Vergleichen …"_s);
    compareAction->setObjectName(u"vergleichen"_s);
    QObject::connect(compareAction, &QAction::triggered, &window, [&window] { compare(window); });
    QAction *history = menu->addAction(u"Ver&lauf …"_s);
    history->setObjectName(u"verlauf"_s);
    QObject::connect(history, &QAction::triggered, &window, [&window] { showHistory(window); });

    if (settings) {
        QAction *before = settings->addAction(u"&Vor dem Senden vergleichen"_s);
        before->setObjectName(u"vorDemSendenVergleichen"_s);
        before->setCheckable(true);
        before->setChecked(compareBeforeSend());
        // Toggling stores the setting directly; the guards read it on each send or store.
        QObject::connect(before, &QAction::toggled, &window, &setCompareBeforeSend);
    }
    window.link().setSendGuard([&window] { return confirmSend(window); });
    window.link().setStoreGuard([&window] { return confirmStore(window); });
}

} // namespace tarvik
