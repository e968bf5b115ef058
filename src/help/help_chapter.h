// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which chapter of the manual a window or dialog has.

#include <QString>

class QWidget;

namespace tarvik {

// Ties a window or dialog to its chapter of the manual (an anchor of help_chapters.h).
void setHelpChapter(QWidget &widget, const QString &anchor);

// The chapter of the nearest of `widget` and its parents that has one; empty when none has.
QString helpChapterOf(const QWidget *widget);

} // namespace tarvik
