// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings_file_damage.h"

#include "common/text_files.h"
#include "platform/failure.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

bool hasControlCharacter(const QByteArray &line) {
    for (const char character : line)
        if ((static_cast<unsigned char>(character) < 0x20 && character != '\t') ||
            character == '\x7f')
            return true;
    return false;
}

bool isText(const QByteArray &line) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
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
    return !quoted;
}

bool lineIsWhole(QByteArray line) {
    if (line.endsWith('\r'))
        line.chop(1);
    if (hasControlCharacter(line) || !isText(line))
        return false;
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return true;
    if (trimmed.startsWith('['))
        return trimmed.endsWith(']');
    const qsizetype equals = trimmed.indexOf('=');
    return equals > 0 && valueIsWhole(QByteArrayView(trimmed).sliced(equals + 1));
}

QList<QByteArray> linesOf(const QByteArray &content) {
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

std::optional<int> firstDamagedLine(const QByteArray &content) {
    const QList<QByteArray> lines = linesOf(content);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!lineIsWhole(lines[i]))
            return int(i + 1);
    return std::nullopt;
}

QByteArray readableLines(const QByteArray &content) {
    QByteArray readable;
    for (const QByteArray &line : linesOf(content))
        if (lineIsWhole(line))
            readable += line + '\n';
    return readable;
}

std::optional<int> damagedLineOf(const QString &file) {
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    try {
        return firstDamagedLine(readWholeFile(file));
    } catch (const Failure &) {
        // A file that cannot be read at all is its reader's to report.
        return std::nullopt;
    }
}

QString backupFile(const QString &file) {
    return file + u".bak"_s;
}

void prepareRewrite(const QString &file) {
    if (!QFileInfo(file).isFile())
        return;
    const QByteArray content = readWholeFile(file);
    replaceFile(backupFile(file), content);
    if (firstDamagedLine(content))
        replaceFile(file, readableLines(content));
}

std::optional<QString> damageTextOnce(const QString &file, int line, const QString &what,
                                      const QString &change) {
    static QSet<QString> reported;
    if (reported.contains(file))
        return std::nullopt;
    reported.insert(file);
    return u"%1 ist beschädigt: %2, Zeile %3 lässt sich nicht lesen.\n"
           "Es gilt, was sich lesen lässt. Die Datei bleibt, wie sie ist, bis Sie %4; "
           "dann bleibt die alte Datei als %5 erhalten."_s.arg(
               what, QDir::toNativeSeparators(file), QString::number(line), change,
               QDir::toNativeSeparators(backupFile(file)));
}

void reportDamageOnce(Prompts &prompts, const QString &file, int line, const QString &what,
                      const QString &change) {
    if (const std::optional<QString> text = damageTextOnce(file, line, what, change))
        prompts.warning(*text);
}

} // namespace tarvik
