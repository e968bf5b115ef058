// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What asks or tells the operator something in a modal box. Implemented by QtPrompts, StreamPrompts
// (tarvik16-ctl) and RecordingPrompts in tests.

#include <QList>
#include <QString>

namespace tarvik {

// The title of every message box and input box that has none of its own.
inline const QString kAppTitle = QStringLiteral("TARVIK16");

struct FileFilter {
    QString description;
    QString pattern;
    bool operator==(const FileFilter &) const = default;
};

// Everything that asks the operator something or tells him something in a modal box.
// Responsible for showing and waiting; not for deciding what to show.
class Prompts {
  public:
    enum class Icon { Critical, Warning, Information };

    virtual ~Prompts() = default;

    // A message box with one OK button; returns when the operator has closed it.
    virtual void message(Icon icon, const QString &title, const QString &text) = 0;
    // An input box with OK and Cancel; the entered text, or the empty text on Cancel.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &preset) = 0;
    // Open dialog: only an existing file can be chosen. Full path, or empty on cancel.
    virtual QString openFile(const QList<FileFilter> &filters, const QString &folder) = 0;
    // Save dialog: asks nothing before an existing file, adds no extension. Full path, or empty.
    virtual QString saveFile(const QString &initialName, const QList<FileFilter> &filters,
                             const QString &folder) = 0;

    void critical(const QString &text) { message(Icon::Critical, kAppTitle, text); }
    void warning(const QString &text) { message(Icon::Warning, kAppTitle, text); }
    void information(const QString &text) { message(Icon::Information, kAppTitle, text); }
};

} // namespace tarvik
