// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controller's 26 parameters: their keys, boxes, checks and formats, and the window's other
// boxes.

#include <QString>

#include <array>

namespace tarvik {

// What the window checks when the operator is about to leave a box.
enum class LeaveCheck {
    None,
    Range,        // number test, value by the leading-number rule from low to high
    GreaterThanF, // number test, value greater than that of parameter F
    NotEditable,  // computed by the window; the operator cannot enter the box
};

// How a value is taken from the controller's reply.
enum class ReplyValue {
    Number,         // leading number, as its shortest decimal text
    Text,           // unchanged
    NumberTimesTen, // leading number multiplied by 10
    BitText,        // the bit text of a flag byte
};

// How a value is taken from its field of a parameter file.
enum class FileValue {
    Number,    // leading number from the third character on, as its shortest decimal text
    Text,      // characters 3 to 2 + fileLength, in capitals
    Character, // character 3, in capitals
    Code,      // character 3 is the code number; the next field's first fileLength characters
    Flag,      // a number that the flag byte's check boxes then follow
};

struct Parameter {
    QString key{};     // "A" ... "K1" ... "Y": the parameter's name on the line and in files
    QString box{};     // "P" and the key
    QString caption{}; // the label left of the box
    QString unit{};    // the label right of the box; empty for none
    QString defaultText{};
    int maxLength = 0; // 0: none
    LeaveCheck check = LeaveCheck::None;
    double low = 0; // bounds of a range check, both allowed
    double high = 0;
    QString checkMessage{}; // shown when the check fails
    bool dtmfKeys = false;  // typing goes through the key filter

    // Sending and saving: the line is the prefix, the value with blanks around it removed,
    // blanks behind it up to `width` characters (0: none), then ";".
    QString linePrefix{};
    int width = 0;

    // Reading from the controller: the value starts right behind the first `replyKey` and runs
    // to the end of its line, at most `replyLength` characters (0: no limit).
    QString replyKey{};
    ReplyValue replyValue = ReplyValue::Number;
    int replyLength = 0;

    // Loading a file: the field starts with linePrefix's first two characters (the key letter
    // and ":"), in any case; how the value is taken, and how many characters a text takes.
    FileValue fileValue = FileValue::Number;
    int fileLength = 0;
};

// The 26 parameters in the order in which the send and the file write them.
const std::array<Parameter, 26> &parameterTable();

// The parameter of a key ("A", "K1"), or nullptr.
const Parameter *findParameter(const QString &key);

// Boxes of the window outside the parameter set.
struct OtherBox {
    QString name;
    QString caption; // empty for none
    QString defaultText;
    QString tooltip;
};

// PW, PP1, Version, receive, dateiname, schnittstelle.
const std::array<OtherBox, 6> &otherBoxes();

} // namespace tarvik
