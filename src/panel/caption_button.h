#pragma once

#include "common/wrapping_button.h"

namespace tarvik {

// An output button: wraps its caption like every command button, and tells of a press of the
// right mouse button (a plain button reacts to the left one only) or of the keyboard's
// context-menu key, its keyboard equivalent.
class CaptionButton : public WrappingButton {
    Q_OBJECT

  public:
    using WrappingButton::WrappingButton;

  signals:
    void rightPressed();

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace tarvik
