#pragma once

#include <QPushButton>

namespace tarvik {

// A command button whose caption wraps on its face at blanks, as the panel's captions were
// written for, and that tells of a press of the right mouse button (a plain QPushButton
// reacts to the left one only).
class CaptionButton : public QPushButton {
    Q_OBJECT

  public:
    using QPushButton::QPushButton;

  signals:
    void rightPressed();

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvik
