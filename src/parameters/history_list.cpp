// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/history_list.h"

#include "common/text_files.h"
#include "parameters/parameter_comparison.h"
#include "parameters/file_parameter_set.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_history.h"
#include "platform/failure.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Read entries stay Read and every other entry kind becomes Sent. An empty parameter set and an
// InputPastEnd or Overflow failure count as "not a parameter file". Any other failure counts as
// unreadable. In every failing case texts stays empty, so the item is listed but never offered.
HistoryItem parameterItem(const QString &path, const HistoryFile &file) {
    HistoryItem item{
        file.when,
        file.entry == HistoryEntry::Read ? HistoryItem::Kind::Read : HistoryItem::Kind::Sent, path};
    try {
        const ParameterTexts texts = fileParameterSet(readWholeFile(path)).texts;
        if (texts.isEmpty())
            item.text = u"keine Parameterdatei"_s;
        else
            item.texts = texts;
    } catch (const Failure &failure) {
        item.text = failure.number() == error::InputPastEnd || failure.number() == error::Overflow
                        ? u"keine Parameterdatei (Fehler %1)"_s.arg(failure.number())
                        : u"nicht lesbar (Fehler %1)"_s.arg(failure.number());
    }
    return item;
}

// A command file that cannot be read adds nothing. Each line needs a valid "yyyy-MM-dd HH:mm:ss"
// date before its first tab, otherwise it is skipped; this includes the empty piece after the
// final newline.
void appendCommandItems(QList<HistoryItem> &items, const QString &path) {
    QByteArray bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const Failure &) {
        return;
    }
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = QString::fromUtf8(line);
        const qsizetype tab = text.indexOf(u'\t');
        const QDateTime when = QDateTime::fromString(text.left(tab), u"yyyy-MM-dd HH:mm:ss"_s);
        if (tab < 0 || !when.isValid())
            continue;
        // The rest of the line keeps its fields, with each tab shown as two blanks. For example,
        // "DATE<tab>X:1<tab>ok" gives the text "X:1  ok".
        items.append(
            {when, HistoryItem::Kind::Command, path, text.mid(tab + 1).replace(u'\t', u"  "_s)});
    }
}

// Counts distinct keys, so a flag byte with three changed bits counts as one value.
int changedValues(const ParameterTexts &before, const ParameterTexts &after) {
    QSet<QString> keys;
    for (const ParameterDifference &difference : compareParameterSets(before, after))
        keys.insert(difference.key);
    return int(keys.size());
}

} // namespace

QString historyKindText(HistoryItem::Kind kind) {
    switch (kind) {
    case HistoryItem::Kind::Read:
        return u"gelesen"_s;
    case HistoryItem::Kind::Sent:
        return u"gesendet"_s;
    case HistoryItem::Kind::Command:
        break;
    }
    return u"Befehl"_s;
}

QString historyEntryName(const HistoryItem &item) {
    return u"dem Stand vom %1 (%2)"_s.arg(item.when.toString(u"dd.MM.yyyy HH:mm:ss"_s),
                                          historyKindText(item.kind));
}

QList<HistoryItem> historyItems(const QString &folder) {
    static const QRegularExpression commandFile(u"^befehle-\\d{4}-\\d{2}\\.txt$"_s);
    QList<HistoryItem> items;
    const QDir dir(folder);
    // A file that historyFileOf recognises is taken as a read or send first. Only names like
    // "befehle-NNNN-NN.txt" are read as command files, and all other files are passed over.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (const std::optional<HistoryFile> file = historyFileOf(name))
            items.append(parameterItem(dir.filePath(name), *file));
        else if (commandFile.match(name).hasMatch())
            appendCommandItems(items, dir.filePath(name));
    }
    // entryList is sorted by name and the sort is stable, so entries with equal times keep name
    // order before the reversal.
    std::stable_sort(items.begin(), items.end(),
                     [](const HistoryItem &a, const HistoryItem &b) { return a.when < b.when; });
    // Counts are made oldest to newest, each against the previous usable entry. Commands and
    // unusable files are skipped without breaking the chain, and the oldest usable entry gets no
    // count.
    const ParameterTexts *before = nullptr;
    for (HistoryItem &item : items) {
        if (!item.texts)
            continue;
        if (before)
            item.changed = changedValues(*before, *item.texts);
        before = &*item.texts;
    }
    // Reversing gives newest first; entries with equal times therefore end up in reverse name
    // order.
    std::reverse(items.begin(), items.end());
    return items;
}

// Scans the folder again on each call and takes the first usable entry in the newest-first list.
std::optional<HistoryItem> newestParameterEntry(const QString &folder) {
    for (const HistoryItem &item : historyItems(folder))
        if (item.texts)
            return item;
    return std::nullopt;
}

} // namespace tarvik
