// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The values cut out of the controller's reply to "@:", and the keys it lacks.

#include "parameters/parameter_texts.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvik {

struct Parameter;

// One value cut out of the controller's reply to "@:".
struct ReplyField {
    const Parameter *parameter;
    QString cut;     // the characters behind the key that belong to the value
    QString boxText; // what goes into the parameter's box
};

// What a reply to "@:" holds: the values of the keys it has and the keys it lacks.
struct ReplyValues {
    std::vector<ReplyField> found; // in the order of the parameter table
    // Parameter keys ("A", "K1"), in the order of the table, that the reply lacks or whose
    // number lies beyond what a number holds (1e309, or R's 1e308 that ten times does).
    QStringList missingKeys;

    // The field of a key ("A", "K1"), or nullptr when the reply lacks it.
    const ReplyField *field(const QString &key) const;
};

// Cuts the 26 values out of the reply by each parameter's reply key, value kind and length:
// - a key at the start of a line (the reply's start, or after CR or LF) wins: a text value
//   such as "QRV X=5 " does not stand for the key X when a line begins with "X=";
// - a key no line begins with is taken at its first occurrence anywhere, so that entries
//   standing several to a line ("A=800 B=80") are read too;
// - the value starts right behind the key and ends at the end of its own line (CR or LF), or
//   earlier at the parameter's fixed length;
// - numbers go into their boxes as the shortest decimal text of their leading number (R ten
//   times that), texts and bit texts unchanged: the boxes' maximum lengths cut them;
// - a key the reply lacks gives no value at all, so that its box keeps what it held, and so
//   does a number beyond what a number holds: it is listed with the missing keys.
ReplyValues cutReply(const QString &reply);

// What the read says after the reply text when keys were missing.
QString missingKeysMessage(const QStringList &missingKeys);

// What the read leaves in the boxes of the keys the reply has: each box text cut to the box's
// maximum length, and X and Y the values of the flag boxes that followed their bit texts.
ParameterTexts parameterTextsFromReply(const ReplyValues &values);

} // namespace tarvik
