/*
 * Paints a push button whose caption wraps over several lines. The style draws the bevel and, when
 * focused, the focus frame, while the text is drawn word-wrapped and centred in the contents
 * rectangle in place of the style's single-line label.
 */
#include "common/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tarvik {

void WrappingButton::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect label = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(label, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                         text(), QPalette::ButtonText);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies the shared option fields, state and palette among them, so only the focus
        // rectangle is left to set.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace tarvik
