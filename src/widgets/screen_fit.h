// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows and dialogs fitted to a screen smaller than they are, through scroll areas.

class QDialog;
class QScrollArea;
class QWidget;

namespace tarvik {

// Windows and dialogs on a screen smaller than they are (a small screen, or larger text by
// QT_SCALE_FACTOR) stay usable: their content lies in a scroll area, and the window is cut to
// the screen's available area, the scroll bars reaching what no longer shows. Where the screen
// has the room, nothing changes: no scroll bar shows and the window has its whole size.

// A scroll area without a frame around `content` that asks its layout for room for the whole
// content. Resizable: the content follows the area's size down to its own minimum (a dialog's
// content); else it keeps its own fixed size (the drawn area of a window).
QScrollArea *addWholeScrollArea(QWidget &parent, QWidget *content, bool resizable);

enum class FitKind {
    // Takes the size it is given and keeps it, centred on the screen at its first show.
    FixedWindow,
    // Keeps its centre when it is cut, and stays resizable.
    Dialog,
};

// At the window's first show, on a change of its screen and when the window frame's size
// becomes known, sizes the window to its layout's whole size, cut to the screen's available
// area less the frame, and moves it onto that area.
void fitToScreen(QWidget &window, FitKind kind);

// The widget to lay a dialog's content out on: inside a scroll area that fills the dialog,
// (dialogScroll) fitted to the screen as a dialog.
QWidget *scrollableContent(QDialog &dialog);

} // namespace tarvik
