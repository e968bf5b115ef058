// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tarvik {

// Loads the qtbase and qtserialport catalogues, each into its own translator. A catalogue counts
// as missing when either loading or installing fails, and the list returned holds the paths looked
// for, such as "<folder>/qtbase_de.qm".
QStringList installGermanQtTranslations() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList missing;
    for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtserialport")}) {
        // Owned by the application, which keeps it for its whole life.
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLocale(QLocale::German, QLocale::Germany), catalogue,
                             QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            continue;
        missing.append(QStringLiteral("%1/%2_de.qm").arg(folder, catalogue));
        // A translator that is not installed is deleted here rather than kept until the
        // application ends, so a failed catalogue leaves nothing behind.
        delete translator;
    }
    return missing;
}

} // namespace tarvik
