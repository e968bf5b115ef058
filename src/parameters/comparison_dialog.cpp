// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/comparison_dialog.h"

#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "platform/prompts.h"
#include "widgets/screen_fit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tarvik {

// Builds a fresh modal dialog on each call, on the stack; the heading, list and buttons are its
// children and go with it when the call returns.
bool showComparison(QWidget *parent, const ComparisonView &view) {
    QDialog dialog(parent);
    dialog.setObjectName(u"vergleich"_s);
    dialog.setWindowTitle(u"Vergleichen – "_s + kAppTitle);
    setHelpChapter(dialog, help::Compare);
    auto *layout = new QVBoxLayout(scrollableContent(dialog));

    auto *heading = new QLabel(view.heading, &dialog);
    heading->setObjectName(u"ueberschrift"_s);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    auto *lines = new QPlainTextEdit(&dialog);
    lines->setObjectName(u"unterschiede"_s);
    lines->setReadOnly(true);
    lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    lines->setPlainText(view.lines.join(u'\n'));
    lines->setAccessibleName(u"Unterschiede"_s);
    // With no lines, the list is hidden, so the heading stands alone above the buttons.
    lines->setVisible(!view.lines.isEmpty());
    lines->setMinimumSize(560, 240);
    heading->setBuddy(lines);
    layout->addWidget(lines);

    auto *buttons = new QDialogButtonBox(&dialog);
    // With no `goOn` text, the only button has the reject role, so the call can only return false.
    if (view.goOn.isEmpty()) {
        buttons->addButton(u"Schließen"_s, QDialogButtonBox::RejectRole)->setDefault(true);
    } else {
        buttons->addButton(view.goOn, QDialogButtonBox::AcceptRole);
        // Stopping is what Enter does: a send must be chosen on purpose.
        buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole)->setDefault(true);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Escape or closing the window rejects as well, so only the button with the accept role gives
    // true.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tarvik
