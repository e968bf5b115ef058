// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// F1: the handbook at the chapter of what has the focus.

#include <QObject>
#include <QString>

class QWidget;

namespace tarvik {

// F1 anywhere in the program opens the handbook at the chapter of what has the focus: the
// chapter of its window or dialog, or for an error report the entry of its number. Installed
// once on the application.
class HelpKey : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The chapter for the widget that has the focus (or, without one, the active window).
QString chapterOfFocus();

} // namespace tarvik
