// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Parameter files: their lines, the name they are saved under, and the steps of loading one.

#include "parameters/parameter_lines.h"
#include "parameters/parameter_texts.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarvik {

// What the file dialogs offer for parameter files, in their filter text.
inline const QString kParameterFileFilter = QStringLiteral("TXT (*.txt) |*.txt");

// A parameter file holds the parameter set as 26 lines "key:value;" (parameterLines), one
// byte per character in Windows-1252, each line ended by CR LF. A character the code page
// cannot hold is saved as "?".
QByteArray parameterFileBytes(const BoxTextOf &textOf);

// The name a parameter file is saved under: the chosen name without blanks at its ends, with
// ".txt" appended unless it already ends in ".txt" in any letter case.
QString withTxtEnding(const QString &chosenName);

// One step of loading a parameter file into the parameter window.
struct ParameterLoadStep {
    enum class Action {
        SetText,    // the box of `key` gets `text`
        FollowBits, // the flag boxes of `key` ("X" or "Y") follow the bit text `text`, and its
                    // value box shows their sum
        KeepBoxes,  // the flag boxes of `key` stay as they are, and its value box shows their sum
        Fail,       // a step failed with the error number `error`
    };
    Action action = Action::SetText;
    QString key;
    QString text;
    int error = 0;
    bool operator==(const ParameterLoadStep &) const = default;
};

// The steps of loading a parameter file, in file order; later steps for the same box win and
// boxes the file does not name are left alone. The file is read field by field; only tagged
// fields count: with blanks at both ends removed, a field whose second character is ":",
// tagged by its first two characters in capitals ("a:" is "A:").
// - A number ("A:" ... "R:") is read from the third character on by the leading-number rule
//   and goes in as its shortest decimal text, "." as the decimal separator: "0800" gives
//   "800", no number gives "0".
// - Texts ("C:", "T:", "U:") take the characters from the third on up to the box's width, in
//   capitals, padding blanks included; "N:" and "O:" take the third character in capitals.
// - "K:" with "1" to "6" as its third character reads the next field and gives that code box
//   its first four characters, blanks at both ends removed. When the file ends before that
//   field, the step fails with "input past end" and the code box keeps its text.
// - A flag value ("X:", "Y:") goes into its value box as a number; then, rounded half to
//   even, it becomes the bit text that its flag boxes follow. A value that is not a byte
//   (0 to 255) fails with "overflow" and leaves the flag boxes as they were.
// Every text is cut to its box's maximum length. Unknown keys and untagged fields are passed
// over; values are not checked against the window's bounds.
QList<ParameterLoadStep> parameterLoadSteps(const QByteArray &windows1252Bytes);

} // namespace tarvik
