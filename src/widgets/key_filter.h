// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The typing filter of the boxes that hold DTMF characters.

#include <QObject>

class QLineEdit;

namespace tarvik {

// The typing filter of every box that holds DTMF characters: a typed character passes when it
// is Backspace or a DTMF character, every other character is discarded. Keys that type no
// character (arrows, Delete, Tab) pass, and so do Ctrl+A (select all) and Ctrl+C (copy). Text
// pasted (keys, context menu, middle button) or dropped meets the same filter, character by
// character; text the program sets never does.
class DtmfKeyFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Installs one filter, owned by the box.
    static void install(QLineEdit *box);
};

} // namespace tarvik
