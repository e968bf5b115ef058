// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The steps of taking the panel's start character and access codes from a parameter file.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarvik {

// One step of taking the panel's start character and access codes from a parameter file:
// a box of the panel gets a text, or reading a field failed.
struct CodeImportStep {
    int group = 0; // 1 to 6: the access code of that group (`Code1` ...); 0: `dtmf_start`
    QString text;
    int error = 0; // the error number of a failed read, 0 when the step sets a box
    bool operator==(const CodeImportStep &) const = default;
};

// The steps of importing a parameter file, in file order; later steps for the same box win.
// The file is read field by field and only tagged fields count: with blanks at both ends
// removed, a field whose second character is ":", tagged by its first two characters in
// capitals.
// - "N:" sets `dtmf_start` to the field's third character, blanks removed (empty when there is
//   none): "N:*;" gives "*", "N:;" gives ";".
// - "K:" with "1" to "6" as its third character reads the next field and sets that code box
//   to its first four characters, blanks at both ends removed: a code of three characters
//   keeps its ";". When the file ends before that field, the step fails with "input past
//   end" and the code box keeps its text.
// - Every other field, a "K:" with any other number included, changes nothing.
QList<CodeImportStep> codeImportSteps(const QByteArray &windows1252Bytes);

} // namespace tarvik
