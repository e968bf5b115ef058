#pragma once

#include "platform/prompts.h"

namespace tarvik {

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
