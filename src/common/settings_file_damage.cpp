// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings_file_damage.h"

#include "common/text_files.h"
#include "platform/failure.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Any byte below 0x20 except the tab, and DEL, damages the line; the carriage return of a CRLF
// line is removed by withoutReturn before this check, so such files pass.
bool hasControlCharacter(const QByteArray &line) {
    for (const char character : line)
        if ((static_cast<unsigned char>(character) < 0x20 && character != '\t') ||
            character == '\x7f')
            return true;
    return false;
}

bool isText(const QByteArray &line) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text is thrown away: decoding only sets the error flag read next. With
    // Stateless, a UTF-8 sequence cut short at the end of the line counts as an error instead of
    // waiting for more bytes.
    QString(decoder(line));
    return !decoder.hasError();
}

// The value of key=value: quotes closed, no escape left open at the end of the line (which
// would join the next line to it).
bool valueIsWhole(QByteArrayView value) {
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            if (++i == value.size())
                return false;
        } else if (value[i] == '"') {
            quoted = !quoted;
        }
    }
    // An odd number of unescaped quotes, e.g. "abc without its closing quote, leaves the value
    // open.
    return !quoted;
}

QByteArray withoutReturn(QByteArray line) {
    // Only one trailing CR is removed, the one a CRLF line keeps after the content is split on
    // '\n'.
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool lineIsWhole(const QByteArray &line) {
    if (hasControlCharacter(line) || !isText(line))
        return false;
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return true;
    // A header must close on its own line: "[station" is damaged.
    if (trimmed.startsWith('['))
        return trimmed.endsWith(']');
    const qsizetype equals = trimmed.indexOf('=');
    // A line without '=' or with '=' first (an empty key) is damaged; so is one whose value after
    // '=' is not whole.
    return equals > 0 && valueIsWhole(QByteArrayView(trimmed).sliced(equals + 1));
}

bool isBlankOrComment(const QByteArray &trimmed) {
    return trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#');
}

// bytes keeps the line as read, CR included, so readableLines writes back exactly what was there.
struct ScannedLine {
    QByteArray bytes;
    bool whole = true;
    DamagedLine damage;
};

// Each line with its verdict. The section of a damaged [section] line is in doubt, so the
// entries under it are damaged too: read under another section they could set what they
// never meant (a keying read as a port's).
QList<ScannedLine> scan(const QByteArray &content) {
    QList<QByteArray> lines = content.split('\n');
    // Content ending in a newline splits into a trailing empty element; dropping it keeps a
    // phantom line out of the count. Empty content gives one empty element, dropped too, so it has
    // no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<ScannedLine> scanned;
    QString section;
    bool sectionInDoubt = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = withoutReturn(lines[i]);
        const QByteArray trimmed = line.trimmed();
        // Line numbers count from 1; key and value stay empty unless the line has an '=' after its
        // first character.
        ScannedLine result{lines[i], lineIsWhole(line), {int(i + 1), {}, {}}};
        const QString text = QString::fromUtf8(trimmed);
        if (trimmed.startsWith('[')) {
            // The name is taken even from a damaged header, e.g. "[station" gives "station"; only
            // sectionInDoubt records the damage.
            section = text.mid(1).remove(u']').trimmed();
            // A whole header clears the doubt, so only the entries up to the next whole header
            // inherit it.
            sectionInDoubt = !result.whole;
        } else if (!isBlankOrComment(trimmed)) {
            // Blank lines and comments are never marked damaged for their section's doubt.
            result.whole = result.whole && !sectionInDoubt;
            if (const qsizetype equals = text.indexOf(u'='); equals > 0) {
                // Backslashes, which separate subkeys in the INI form, become slashes, so keys
                // read like "station/sound".
                QString key = text.left(equals).trimmed().replace(u'\\', u'/');
                // Keys under [General] or before any section stand without a prefix; txDelayMs=x
                // under [station] gives the key "station/txDelayMs".
                if (!section.isEmpty() && section.compare("General"_L1, Qt::CaseInsensitive) != 0)
                    key.prepend(section + u'/');
                result.damage.key = key;
                // The value keeps any quotes it was written with.
                result.damage.value = text.mid(equals + 1).trimmed();
            }
        }
        scanned.append(result);
    }
    return scanned;
}

} // namespace

// Each call scans the content afresh; nothing is kept between calls.
QList<DamagedLine> damagedLines(const QByteArray &content) {
    QList<DamagedLine> damaged;
    for (const ScannedLine &line : scan(content))
        if (!line.whole)
            damaged.append(line.damage);
    return damaged;
}

QList<int> damagedLineNumbers(const QByteArray &content) {
    QList<int> numbers;
    for (const DamagedLine &line : damagedLines(content))
        numbers.append(line.number);
    return numbers;
}

// Every kept line gets a newline, so the result ends with one even where the content did not;
// damaged lines vanish, so later lines move up.
QByteArray readableLines(const QByteArray &content) {
    QByteArray readable;
    for (const ScannedLine &line : scan(content))
        if (line.whole)
            readable += line.bytes + '\n';
    return readable;
}

QList<int> damagedLinesOf(const QString &file) {
    // A missing path or a folder has no damaged lines.
    if (!QFileInfo(file).isFile())
        return {};
    try {
        return damagedLineNumbers(readWholeFile(file));
    } catch (const Failure &) {
        // A file that cannot be read at all is its reader's to report.
        return {};
    }
}

// Two lines [13, 15] give "Zeilen 13 und 15": all numbers but the last are joined with commas, the
// last follows "und".
QString linesText(const QList<int> &lines) {
    QStringList numbers;
    for (const int line : lines)
        numbers.append(QString::number(line));
    if (numbers.size() == 1)
        return u"Zeile "_s + numbers[0];
    const QString last = numbers.takeLast();
    return u"Zeilen %1 und %2"_s.arg(numbers.join(u", "_s), last);
}

QString backupFile(const QString &file) {
    return file + u".bak"_s;
}

void prepareRewrite(const QString &file) {
    if (!QFileInfo(file).isFile())
        return;
    // readWholeFile throws for an unreadable file before anything is written.
    const QByteArray content = readWholeFile(file);
    replaceFile(backupFile(file), content);
    // A file without damage is left as it is; only its backup is written.
    if (!damagedLineNumbers(content).isEmpty())
        replaceFile(file, readableLines(content));
}

std::optional<QString> damageTextOnce(const QString &file, const QList<int> &lines,
                                      const QString &what, const QString &rule) {
    // Shared by all calls in the run and keyed by the path as given. A file is marked as told once
    // the text is returned, even if the caller never shows it.
    static QSet<QString> reported;
    // An empty line list does not mark the file, so damage found in a later read can still be
    // told.
    if (lines.isEmpty() || reported.contains(file))
        return std::nullopt;
    reported.insert(file);
    // The verb follows the count: one line reads "Zeile 3 lässt sich nicht lesen", more read
    // "lassen".
    return u"%1 ist beschädigt: %2, %3 %4 sich nicht lesen.\nEs gilt, was sich lesen lässt. %5"_s
        .arg(what, QDir::toNativeSeparators(file), linesText(lines),
             lines.size() == 1 ? u"lässt"_s : u"lassen"_s, rule);
}

void reportDamageOnce(Prompts &prompts, const QString &file, const QList<int> &lines,
                      const QString &what, const QString &rule) {
    // Nothing is shown when damageTextOnce returns no text.
    if (const std::optional<QString> text = damageTextOnce(file, lines, what, rule))
        prompts.warning(*text);
}

} // namespace tarvik
