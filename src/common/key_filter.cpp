#include "common/key_filter.h"

#include "common/dtmf_characters.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tarvik {

bool DtmfKeyFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Pasting would type many characters at once, past the filter.
    if (key->matches(QKeySequence::Paste))
        return true;
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
        key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    // A character the filter discards, control characters such as Ctrl+V's included.
    return !(text.size() == 1 && isDtmfCharacter(text.front()));
}

void DtmfKeyFilter::install(QLineEdit *box) {
    box->installEventFilter(new DtmfKeyFilter(box));
}

} // namespace tarvik
