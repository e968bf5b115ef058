// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_key.h"

#include "help/about_text.h"
#include "help/handbook.h"
#include "help/help_chapter.h"
#include "help/help_chapters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace tarvik {

bool HelpKey::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only F1 with no modifier is caught; Shift+F1 and the like go on to the widget. Returning
        // true swallows the key, so the focused widget never gets it.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            openHandbook(chapterOfFocus());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString chapterOfFocus() {
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        focus = QApplication::activeWindow();
    // No focus and no active window, as when the program is in the background: the empty anchor
    // opens the handbook at its start.
    if (!focus)
        return {};
    // F1 inside the handbook keeps it at the chapter it shows instead of looking for a chapter
    // among its parents.
    if (const auto *handbook = qobject_cast<const HandbookWindow *>(focus->window()))
        return handbook->chapter();
    // A message box knows no chapter of its own: a report's number does, and "Über tarvik16"
    // has its chapter.
    if (const auto *box = qobject_cast<const QMessageBox *>(focus->window())) {
        // Critical boxes are error reports, mapped by their text; any other message box falls
        // through to the chapter of its parent window.
        if (box->icon() == QMessageBox::Critical)
            return reportChapter(box->text());
        if (box->windowTitle() == kAboutTitle)
            return help::About;
    }
    return helpChapterOf(focus);
}

} // namespace tarvik
