// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entries of a repeater's history as "Verlauf …" lists them.

#include "parameters/parameter_texts.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvik {

// One entry of a repeater's history as "Verlauf …" lists it.
struct HistoryItem {
    enum class Kind { Read, Sent, Command };
    QDateTime when{};
    Kind kind = Kind::Read;
    QString path{}; // the file it comes from
    // A command: its line behind the date. A parameter file that cannot be used: why.
    QString text{};
    // A read or send that is a parameter file: its values. Nothing for one that cannot be
    // read or is no parameter file: it is listed, never loaded or compared.
    std::optional<ParameterTexts> texts{};
    // How many values differ from the usable read or send before it; nothing for the oldest.
    std::optional<int> changed{};
};

// "gelesen", "gesendet", "Befehl".
QString historyKindText(HistoryItem::Kind kind);

// How a comparison names a read or send: "dem Stand vom 24.12.2026 18:00:00 (gelesen)".
QString historyEntryName(const HistoryItem &item);

// The history in the folder, newest first: every read and send file (a file without a single
// parameter in it counts as no parameter file) and every line of the command files. Other
// files are passed over.
QList<HistoryItem> historyItems(const QString &folder);

// The newest read or send of the folder that can be used, or nothing.
std::optional<HistoryItem> newestParameterEntry(const QString &folder);

} // namespace tarvik
