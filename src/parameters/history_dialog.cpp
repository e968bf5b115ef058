// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/history_dialog.h"

#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "parameters/compare_menu.h"
#include "parameters/history_list.h"
#include "parameters/parameter_file_buttons.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_window.h"
#include "platform/prompts.h"
#include "widgets/screen_fit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Commands and unusable files show their stored text. A usable read or send without a count is the
// oldest usable one. Otherwise the count is shown, with the singular form for exactly 1 and, for
// example, changed 3 giving "3 Werte geändert".
QString changeText(const HistoryItem &item) {
    if (item.kind == HistoryItem::Kind::Command || !item.texts)
        return item.text;
    if (!item.changed)
        return u"erster Eintrag"_s;
    return *item.changed == 1 ? u"1 Wert geändert"_s : u"%1 Werte geändert"_s.arg(*item.changed);
}

} // namespace

void showHistory(ParameterWindow &window) {
    // The list is read once, before the dialog is built. Rows point into it by position and the
    // lambdas capture it by reference, so it must stay unchanged until exec returns.
    const QList<HistoryItem> items = historyItems(historyFolder());

    QDialog dialog(&window);
    dialog.setObjectName(u"verlauf"_s);
    dialog.setWindowTitle(u"Verlauf – "_s + kAppTitle);
    setHelpChapter(dialog, help::History);
    auto *layout = new QVBoxLayout(scrollableContent(dialog));

    auto *list = new QTreeWidget(&dialog);
    list->setObjectName(u"eintraege"_s);
    list->setAccessibleName(u"Einträge des Verlaufs"_s);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({u"Datum"_s, u"Art"_s, u"Änderung / Befehl"_s});
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->setMinimumSize(640, 320);
    // Each row stores its position in items under Qt::UserRole in column 0, so the current row can
    // be mapped back to its HistoryItem.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const HistoryItem &item = items[i];
        auto *row = new QTreeWidgetItem(list, {item.when.toString(u"dd.MM.yyyy HH:mm:ss"_s),
                                               historyKindText(item.kind), changeText(item)});
        row->setData(0, Qt::UserRole, int(i));
    }
    layout->addWidget(list);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *compare = buttons->addButton(u"Vergleichen"_s, QDialogButtonBox::ActionRole);
    QPushButton *load = buttons->addButton(u"In die Felder laden"_s, QDialogButtonBox::ActionRole);
    buttons->addButton(u"Schließen"_s, QDialogButtonBox::RejectRole);
    // Only the close button is wired to reject. The two action buttons do not close the dialog by
    // themselves; the load button calls accept explicitly.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Gives nullptr when there is no current row, and also for any entry without texts: commands,
    // unreadable files and non-parameter files. Both buttons therefore treat those entries alike.
    const auto chosen = [&]() -> const HistoryItem * {
        const QTreeWidgetItem *row = list->currentItem();
        if (!row)
            return nullptr;
        const HistoryItem &item = items[row->data(0, Qt::UserRole).toInt()];
        return item.texts ? &item : nullptr;
    };
    const auto offer = [&] {
        compare->setEnabled(chosen() != nullptr);
        load->setEnabled(chosen() != nullptr);
    };
    QObject::connect(list, &QTreeWidget::currentItemChanged, &dialog, offer);
    // Called once right away because currentItemChanged has not fired yet. With no current row,
    // both buttons start disabled.
    offer();
    // Comparing leaves the dialog open, so several entries can be compared one after another.
    QObject::connect(compare, &QPushButton::clicked, &dialog, [&] {
        if (const HistoryItem *item = chosen())
            showDifferences(window, historyEntryName(*item), *item->texts);
    });
    QObject::connect(load, &QPushButton::clicked, &dialog, [&] {
        if (const HistoryItem *item = chosen()) {
            // The name goes into dateiname first, as after a file dialog. The load then reads the
            // file again from disk rather than using the texts held in the item, and then the
            // dialog closes.
            window.controls().dateiname->setText(item->path);
            loadParameterFileNamed(window, item->path);
            dialog.accept();
        }
    });
    dialog.exec();
}

} // namespace tarvik
