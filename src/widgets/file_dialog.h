// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows' open-file and save-file dialogs, and their filter texts.

#include "platform/prompts.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvik {

// The filter that a dialog offers when its caller gives none.
inline const QString kDefaultFilterText = QStringLiteral("Alle Dateien (*.*)|*.*");

// A filter text as callers write it, "description|pattern|description|pattern", with or
// without a final "|", as its description and pattern pairs in order. Descriptions and
// patterns are kept exactly, blanks included. The list ends at the first empty item, and a
// description without its pattern is dropped, as the system dialogs of the earlier program
// did with such a text.
QList<FileFilter> parseFilterText(const QString &filterText);

// The open-file and save-file dialogs of a window. Each argument is optional: one that is
// passed counts, even when it is empty; one that is left out takes its default (the filter
// "Alle Dateien (*.*)|*.*", the current working directory at the time of the call, no
// initial name). The result is the full path of the chosen file, or the empty text when the
// operator cancels. Nothing is kept between calls; failures go to the caller.
class Dialog {
  public:
    explicit Dialog(Prompts &prompts) : prompts_(prompts) {}

    // Only an existing file can be chosen.
    QString OpenFile(const std::optional<QString> &filterstring = std::nullopt,
                     const std::optional<QString> &verzeichnis = std::nullopt) const;
    // Asks nothing before an existing file and adds no extension to a typed name.
    QString SaveFile(const std::optional<QString> &dateiname = std::nullopt,
                     const std::optional<QString> &filterstring = std::nullopt,
                     const std::optional<QString> &verzeichnis = std::nullopt) const;

  private:
    Prompts &prompts_;
};

} // namespace tarvik
