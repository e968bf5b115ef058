#include "parameters/parameter_history.h"

#include "common/data_folder.h"
#include "common/error_trap.h"
#include "common/text_files.h"

#include <QDir>
#include <QRegularExpression>

namespace tarvik {
namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH-mm-ss");

QString entryWord(HistoryEntry entry) {
    return entry == HistoryEntry::Read ? QStringLiteral("gelesen") : QStringLiteral("gesendet");
}

} // namespace

QString historyFolder() {
    return dataFolder() + QStringLiteral("/history");
}

QString historyFileName(HistoryEntry entry, const QDateTime &when) {
    return when.toString(kTimeFormat) + QLatin1Char('-') + entryWord(entry) +
           QStringLiteral(".txt");
}

QString writeHistoryFile(HistoryEntry entry, const QByteArray &parameterFile,
                         const QDateTime &when) {
    const QDir folder(historyFolder());
    // A folder that cannot be made shows in the write's own report.
    folder.mkpath(QStringLiteral("."));
    const QString name = historyFileName(entry, when);
    QString path = folder.filePath(name);
    for (int number = 2; QFileInfo::exists(path); ++number)
        path = folder.filePath(name.chopped(4) + QStringLiteral("-%1.txt").arg(number));
    replaceFile(path, parameterFile);
    return path;
}

void keepInHistory(Prompts &prompts, HistoryEntry entry, const QByteArray &parameterFile) {
    ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul Verlauf "));
    trap.step([&] { writeHistoryFile(entry, parameterFile, QDateTime::currentDateTime()); });
}

void pruneHistory(const QDateTime &now) {
    static const QRegularExpression dated(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}-\\d{2}-\\d{2})-(gelesen|gesendet)(-\\d+)?"
                       "\\.txt$"));
    QDir folder(historyFolder());
    const QDateTime oldest = now.addYears(-1);
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = dated.match(name);
        if (!match.hasMatch())
            continue;
        const QDateTime when = QDateTime::fromString(match.captured(1), kTimeFormat);
        if (when.isValid() && when < oldest)
            folder.remove(name);
    }
}

} // namespace tarvik
