// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_chapter.h"

#include <QVariant>
#include <QWidget>

namespace tarvik {
namespace {
constexpr char kProperty[] = "helpChapter";
}

void setHelpChapter(QWidget &widget, const QString &anchor) {
    widget.setProperty(kProperty, anchor);
}

QString helpChapterOf(const QWidget *widget) {
    // Walks up from `widget` through its parents and returns the first anchor that is not empty,
    // so a control inside a dialog gets the dialog's chapter; a null widget, or no anchor anywhere
    // above it, gives empty.
    for (; widget; widget = widget->parentWidget()) {
        const QString anchor = widget->property(kProperty).toString();
        if (!anchor.isEmpty())
            return anchor;
    }
    return {};
}

} // namespace tarvik
