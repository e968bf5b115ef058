// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads the program's text files field by field: Windows-1252, commas, quotes, CR LF.

#include <QByteArray>
#include <QString>

namespace tarvik {

// Reads a text file field by field, as every file of the program is read:
// - a field ends at a comma or at the end of its line (CR LF; a lone LF counts too), which is
//   consumed with it; blanks in front of a field are skipped, blanks at its end are kept;
// - a field that begins with a double quote runs to the next double quote, commas included
//   (two double quotes in a row inside it stand for one); what follows up to the field's end
//   is dropped;
// - an empty line, and nothing between two commas, is one empty field;
// - the end is reached once everything up to the end of the file has been consumed; asking
//   for a field there throws Failure(62, input past end of file).
class FieldReader {
  public:
    explicit FieldReader(const QByteArray &windows1252Bytes);

    bool atEnd() const { return pos_ >= text_.size(); }
    QString readText();
    // A field read as a whole number: its leading number, rounded half to even.
    int readWholeNumber();

  private:
    QString text_;
    qsizetype pos_ = 0;
};

} // namespace tarvik
