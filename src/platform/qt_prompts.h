// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The prompts as Qt's message box, input box and file dialogs.

#include "platform/prompts.h"

namespace tarvik {

// A filter as a Qt name filter, "description (patterns)". Patterns are given as on Windows,
// several separated by ";", and match as they do there: without regard to letter case, and
// "*.*" matches every file, one without a dot in its name too.
QString qtNameFilter(const FileFilter &filter);

// The prompts as Qt's message box, input box and file dialogs, modal over the active window.
class QtPrompts : public Prompts {
  public:
    void message(Icon icon, const QString &title, const QString &text) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override;
    QString openFile(const QList<FileFilter> &filters, const QString &folder) override;
    QString saveFile(const QString &initialName, const QList<FileFilter> &filters,
                     const QString &folder) override;
};

} // namespace tarvik
