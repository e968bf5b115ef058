#include "panel/caption_button.h"

#include <QMouseEvent>
#include <QToolTip>

namespace tarvik {

bool CaptionButton::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        QToolTip::hideText();
        event->accept();
        return true;
    }
    return WrappingButton::event(event);
}

void CaptionButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit rightPressed();
        return;
    }
    WrappingButton::mousePressEvent(event);
}

} // namespace tarvik
