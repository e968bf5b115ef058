// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/caption_button.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace tarvik {

bool CaptionButton::event(QEvent *event) {
    // Only a button without a tooltip swallows the event and hides any shown tip, so no parent's
    // tooltip appears; one with its own goes to the base class.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        QToolTip::hideText();
        event->accept();
        return true;
    }
    return WrappingButton::event(event);
}

void CaptionButton::mousePressEvent(QMouseEvent *event) {
    // The right press is accepted and reported, and it does not reach the base class.
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit rightPressed();
        return;
    }
    WrappingButton::mousePressEvent(event);
}

// The mouse's own context-menu event follows the right press, which has told already.
void CaptionButton::contextMenuEvent(QContextMenuEvent *event) {
    // Only the context-menu key emits here, with the same signal as a right click, so one slot
    // serves both; mouse-caused events go to the base class.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        WrappingButton::contextMenuEvent(event);
        return;
    }
    event->accept();
    emit rightPressed();
}

} // namespace tarvik
