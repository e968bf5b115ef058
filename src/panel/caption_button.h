// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A command button of the panel, which also tells of a right click.

#include "widgets/wrapping_button.h"

namespace tarvik {

// A command button of the panel: wraps its caption, tells of a press of the right mouse button
// (a plain button reacts to the left one only) or of the keyboard's context-menu key, its
// keyboard equivalent, and shows no tooltip but its own: without one, Qt would show its frame's.
class CaptionButton : public WrappingButton {
    Q_OBJECT

  public:
    using WrappingButton::WrappingButton;

  signals:
    void rightPressed();

  protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace tarvik
