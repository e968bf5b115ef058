// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/key_filter.h"

#include "common/dtmf_characters.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include <memory>

namespace tarvik {
namespace {

// Text that comes in at once (pasted, dropped) meets the filter character by character, as if
// it had been typed.
void insertFiltered(QLineEdit *box, const QString &text) {
    if (!box->isReadOnly())
        box->insert(dtmfCharactersOf(text));
}

bool typedKeyPasses(const QKeyEvent *key) {
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
        key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return true;
    // Selecting and copying change nothing in the box: the keyboard needs them as the mouse
    // has them.
    if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy))
        return true;
    // A character the filter discards, control characters such as Ctrl+V's included.
    return text.size() == 1 && isDtmfCharacter(text.front());
}

// The box's own menu, its "Paste" going through the filter. The item is known by its text, as
// the box's own translation gives it, ahead of the shortcut shown behind a tab.
void showContextMenu(QLineEdit *box, const QContextMenuEvent *event) {
    const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != paste)
            continue;
        action->disconnect();
        QObject::connect(action, &QAction::triggered, box,
                         [box] { insertFiltered(box, QGuiApplication::clipboard()->text()); });
    }
    menu->exec(event->globalPos());
}

// A drop of text the filter leaves whole is the box's own matter (a move within it included);
// any other is put in filtered, where it was dropped.
bool dropFiltered(QLineEdit *box, QDropEvent *drop) {
    if (!drop->mimeData()->hasText())
        return false;
    const QString text = drop->mimeData()->text();
    if (dtmfCharactersOf(text) == text)
        return false;
    box->deselect();
    box->setCursorPosition(box->cursorPositionAt(drop->position().toPoint()));
    insertFiltered(box, text);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    return true;
}

} // namespace

bool DtmfKeyFilter::eventFilter(QObject *watched, QEvent *event) {
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            insertFiltered(box, QGuiApplication::clipboard()->text());
            return true;
        }
        return !typedKeyPasses(key);
    }
    case QEvent::ContextMenu:
        showContextMenu(box, static_cast<QContextMenuEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease: {
        // Where the system has a selection, the middle button pastes it.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton ||
            !QGuiApplication::clipboard()->supportsSelection())
            return false;
        box->deselect();
        insertFiltered(box, QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }
    case QEvent::Drop:
        return dropFiltered(box, static_cast<QDropEvent *>(event));
    default:
        return QObject::eventFilter(watched, event);
    }
}

void DtmfKeyFilter::install(QLineEdit *box) {
    box->installEventFilter(new DtmfKeyFilter(box));
}

} // namespace tarvik
