// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_history.h"

#include "common/error_trap.h"
#include "common/text_files.h"
#include "platform/failure.h"
#include "repeaters/repeater_in_use.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tarvik {
namespace {

// The same format both makes names and reads them back, so historyFileOf parses every name
// historyFileName writes; 24 December 2026 at 18:00:00 becomes "2026-12-24T18-00-00".
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH-mm-ss");

// Read gives "gelesen" and Sent gives "gesendet"; historyFileOf maps these two words back to the
// entry.
QString entryWord(HistoryEntry entry) {
    return entry == HistoryEntry::Read ? QStringLiteral("gelesen") : QStringLiteral("gesendet");
}

} // namespace

QString historyFolder() {
    return repeaterFolder() + QStringLiteral("/history");
}

// The name has no number; writeHistoryFile adds "-2", "-3" and so on only when this name is taken.
QString historyFileName(HistoryEntry entry, const QDateTime &when) {
    return when.toString(kTimeFormat) + QLatin1Char('-') + entryWord(entry) +
           QStringLiteral(".txt");
}

std::optional<HistoryFile> historyFileOf(const QString &name) {
    // The optional "-N" group lets numbered files from the same second count as history files, so
    // pruneHistory also removes them; "2026-12-24T18-00-00-gelesen-2.txt" gives Read at that time,
    // and the number itself is dropped.
    static const QRegularExpression dated(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}-\\d{2}-\\d{2})-(gelesen|gesendet)(-\\d+)?"
                       "\\.txt$"));
    const QRegularExpressionMatch match = dated.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(match.captured(1), kTimeFormat);
    // A name that fits the pattern but holds an impossible time, such as month 13, fails to parse;
    // it gives nothing, so pruning leaves that file alone.
    if (!when.isValid())
        return std::nullopt;
    return HistoryFile{when, match.captured(2) == QLatin1String("gelesen") ? HistoryEntry::Read
                                                                           : HistoryEntry::Sent};
}

QString writeHistoryFile(HistoryEntry entry, const QByteArray &parameterFile,
                         const QDateTime &when) {
    const QDir folder(historyFolder());
    // A folder that cannot be made shows in the write's own report.
    folder.mkpath(QStringLiteral("."));
    const QString name = historyFileName(entry, when);
    // Made exclusively: another program writing in the same second takes the next number
    // instead of replacing this one.
    QString path = folder.filePath(name);
    // The plain name is tried first. Each false from writeNewFile moves on to the next number,
    // with chopped(4) taking ".txt" off: "...-gelesen.txt", then "...-gelesen-2.txt", then "-3".
    for (int number = 2; !writeNewFile(path, parameterFile); ++number)
        path = folder.filePath(name.chopped(4) + QStringLiteral("-%1.txt").arg(number));
    return path;
}

void keepInHistory(Prompts &prompts, HistoryEntry entry, const QByteArray &parameterFile) {
    ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul Verlauf "));
    // The time is taken at the moment of keeping, and the path that is written is not used.
    trap.step([&] { writeHistoryFile(entry, parameterFile, QDateTime::currentDateTime()); });
}

QString commandHistoryFileName(const QDate &day) {
    // The quoted parts are literal text: any day in December 2026 gives "befehle-2026-12.txt".
    return day.toString(QStringLiteral("'befehle-'yyyy-MM'.txt'"));
}

void appendCommandHistoryLine(const QString &line, const QDateTime &when) {
    // The folder is made first because opening for append creates the file but not a missing
    // folder.
    makeFolder(historyFolder());
    const QString path = QDir(historyFolder()).filePath(commandHistoryFileName(when.date()));
    QFile file(path);
    // The newline is added here, so callers pass the line without one.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    // Unbuffered, the line goes out in one write at the end of the file, which is where the
    // system puts it whatever other programs append meanwhile: lines never mix.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size())
        throw Failure(
            file.error() == QFileDevice::PermissionsError ? error::PermissionDenied
                                                          : error::PathFileAccess,
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

void pruneHistory(const QDateTime &now) {
    static const QRegularExpression commands(QStringLiteral("^befehle-(\\d{4}-\\d{2})\\.txt$"));
    QDir folder(historyFolder());
    // The cut-off is one year back. With now on 2026-12-24, it is 2025-12-24.
    const QDateTime oldest = now.addYears(-1);
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch monthly = commands.match(name);
        if (monthly.hasMatch()) {
            const QDate month =
                QDate::fromString(monthly.captured(1) + QStringLiteral("-01"), Qt::ISODate);
            // A month goes only once its whole span lies before the cut-off. "befehle-2025-11"
            // gives 2025-12-01 <= 2025-12-24, so it is removed. "befehle-2025-12" gives
            // 2026-01-01, so it stays. An invalid month such as 13 stays.
            if (month.isValid() && month.addMonths(1) <= oldest.date())
                folder.remove(name);
            // A command file is never tested against the dated pattern.
            continue;
        }
        const std::optional<HistoryFile> file = historyFileOf(name);
        // Only files strictly older than the cut-off go. The result of remove is not checked, so a
        // file that cannot be removed simply stays.
        if (file && file->when < oldest)
            folder.remove(name);
    }
}

} // namespace tarvik
