// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Messages of the shared code that tarvik16-ctl tells as its own lines, with its name first.

#include "platform/prompts.h"

namespace tarvik {

// Passes every message on with "tarvik16-ctl: " before it, as the program's own lines begin,
// for the reports the windows share (a damaged settings file), which name no program.
class NamedPrompts : public Prompts {
  public:
    explicit NamedPrompts(Prompts &prompts) : prompts_(prompts) {}

    void message(Icon icon, const QString &title, const QString &text) override {
        prompts_.message(icon, title, QStringLiteral("tarvik16-ctl: ") + text);
    }
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override {
        return prompts_.inputBox(prompt, title, preset);
    }
    QString openFile(const QList<FileFilter> &filters, const QString &folder) override {
        return prompts_.openFile(filters, folder);
    }
    QString saveFile(const QString &initialName, const QList<FileFilter> &filters,
                     const QString &folder) override {
        return prompts_.saveFile(initialName, filters, folder);
    }

  private:
    Prompts &prompts_;
};

} // namespace tarvik
