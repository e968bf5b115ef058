#pragma once

#include "parameters/parameter_texts.h"

#include <QString>

#include <array>

namespace tarvik {

struct Parameter;

// One value cut out of the controller's reply to "@:".
struct ReplyField {
    const Parameter *parameter;
    QString cut;     // the characters behind the key that belong to the value
    QString boxText; // what goes into the parameter's box
};

// Cuts the 26 values out of the reply, in the order of the parameter table, by each
// parameter's reply key, value kind and length:
// - the value starts right behind the first occurrence of its key; a missing key counts as
//   found at position 0, so the value starts at the reply's second (third for K1 to K6)
//   character;
// - it is at most the parameter's length long: fixed, or the common cut length, the position
//   (from 1) of the reply's first CR, or 0 where there is none;
// - and it stops at the first CR or LF, so that it never carries a line end or the next entry;
// - numbers go into their boxes as the shortest decimal text of their leading number (R ten
//   times that), texts and bit texts unchanged: the boxes' maximum lengths cut them.
std::array<ReplyField, 26> cutReply(const QString &reply);

// What the read leaves in the boxes: each box text cut to the box's maximum length, and X and Y
// the values of the flag boxes that followed their bit texts.
ParameterTexts parameterTextsFromReply(const QString &reply);

} // namespace tarvik
