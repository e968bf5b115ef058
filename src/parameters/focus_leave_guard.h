// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A check that may refuse to let the focus leave a box of a window.

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace tarvik {

// Gives boxes of a window a check that runs when the focus is about to leave them for another
// control of the same window, and that can refuse the move.
//
// Qt tells of a focus change only after it has happened, so the guard watches the events that
// would move the focus - a mouse press or a wheel turn on a control that takes the focus that
// way, Tab and Shift+Tab, a mnemonic - and lets such an event through only when the check
// passes. A refused event does not act at all: a clicked button does not run its handler, a
// clicked box does not get the focus. A move by any other way (the program setting the focus)
// is checked right after it and undone when the check fails. Leaving the window (another
// window activated, a message box shown, the window closed) runs no check.
class FocusLeaveGuard : public QObject {
  public:
    // True: the focus may leave. False: it stays; the check has told the operator why.
    using Check = std::function<bool()>;

    // Watches all events of the application for those aimed at `window`; owned by it.
    explicit FocusLeaveGuard(QWidget *window);

    void guard(QWidget *box, Check check);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Guarded {
        QWidget *box;
        Check check;
    };

    const Guarded *find(const QWidget *box) const;
    bool movesFocusAway(QObject *watched, QEvent *event, const QWidget *box) const;
    bool mayLeave(const Guarded &guarded);
    void focusOut(QObject *watched);

    QWidget *window_;
    std::vector<Guarded> guarded_;
    bool checking_ = false;  // a check runs (its message box may take the focus)
    bool restoring_ = false; // the focus goes back to a box whose check failed
};

} // namespace tarvik
