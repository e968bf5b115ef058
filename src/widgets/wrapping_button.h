// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A command button whose caption breaks into lines where the button is narrow.

#include <QPushButton>

namespace tarvik {

// A command button whose caption breaks into lines at blanks where the button is too narrow
// for one line, as the windows' designs expect of their narrow buttons. text() stays the
// caption as given; a screen reader is told its spoken form (see spokenCaption). Space,
// Enter and Return press it.
class WrappingButton : public QPushButton {
    Q_OBJECT

  public:
    explicit WrappingButton(const QString &caption, QWidget *parent = nullptr);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tarvik
