#include "panel/caption_button.h"

#include <QMouseEvent>

namespace tarvik {

void CaptionButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit rightPressed();
        return;
    }
    WrappingButton::mousePressEvent(event);
}

} // namespace tarvik
