// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/file_dialog.h"

#include <QDir>

namespace tarvik {
namespace {

// Absent means the working directory at the moment of the call. An empty folder that is passed is
// kept as given.
QString folderOrCurrent(const std::optional<QString> &verzeichnis) {
    return verzeichnis.has_value() ? *verzeichnis : QDir::currentPath();
}

} // namespace

QList<FileFilter> parseFilterText(const QString &filterText) {
    QStringList items = filterText.split(QLatin1Char('|'));
    // "a|b|" and "a|b" name the same pairs; the split leaves one empty item for the final "|".
    if (filterText.endsWith(QLatin1Char('|')))
        items.removeLast();
    QList<FileFilter> filters;
    // Pairs are taken two items at a time, so a trailing description is dropped: "a|*.a|b" gives
    // one pair. An empty item ends the list: "a||b|*.b" gives none.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        if (items[i].isEmpty() || items[i + 1].isEmpty())
            break;
        filters.append({items[i], items[i + 1]});
    }
    return filters;
}

QString Dialog::OpenFile(const std::optional<QString> &filterstring,
                         const std::optional<QString> &verzeichnis) const {
    // A passed empty filter text splits to one empty item and so yields no filters at all, not the
    // default.
    return prompts_.openFile(parseFilterText(filterstring.value_or(kDefaultFilterText)),
                             folderOrCurrent(verzeichnis));
}

QString Dialog::SaveFile(const std::optional<QString> &dateiname,
                         const std::optional<QString> &filterstring,
                         const std::optional<QString> &verzeichnis) const {
    // An absent name becomes the empty text, so the dialog starts with no name filled in.
    return prompts_.saveFile(dateiname.value_or(QString()),
                             parseFilterText(filterstring.value_or(kDefaultFilterText)),
                             folderOrCurrent(verzeichnis));
}

} // namespace tarvik
