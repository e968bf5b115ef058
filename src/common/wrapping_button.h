#pragma once

#include <QPushButton>

namespace tarvik {

// A command button whose caption breaks into lines at blanks where the button is too narrow
// for one line, as the windows' designs expect of their narrow buttons. text() stays the
// caption as given.
class WrappingButton : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvik
