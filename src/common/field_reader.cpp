// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/field_reader.h"

#include "common/numbers.h"
#include "common/windows1252.h"
#include "platform/failure.h"

namespace tarvik {

// The whole file is decoded once up front; pos_ then walks the decoded text.
FieldReader::FieldReader(const QByteArray &windows1252Bytes)
    : text_(fromWindows1252(windows1252Bytes)) {}

QString FieldReader::readText() {
    if (atEnd())
        throw Failure(error::InputPastEnd);

    // A CR counts as a line end only when an LF follows it; a lone CR stays in the field as text.
    const auto isLineEnd = [this](qsizetype i) {
        return text_[i] == QLatin1Char('\n') ||
               (text_[i] == QLatin1Char('\r') && i + 1 < text_.size() &&
                text_[i + 1] == QLatin1Char('\n'));
    };
    // Consumes the comma or line end at pos_, if any.
    const auto consumeEnd = [this, &isLineEnd] {
        if (pos_ >= text_.size())
            return;
        if (text_[pos_] == QLatin1Char(','))
            ++pos_;
        else if (isLineEnd(pos_))
            pos_ += text_[pos_] == QLatin1Char('\r') ? 2 : 1;
    };

    // Only spaces are skipped; a leading tab stays part of the field.
    while (pos_ < text_.size() && text_[pos_] == QLatin1Char(' '))
        ++pos_;

    QString field;
    // The closing quote ends the text. An unclosed quote takes everything to the end of the file,
    // line ends included.
    if (pos_ < text_.size() && text_[pos_] == QLatin1Char('"')) {
        ++pos_;
        while (pos_ < text_.size()) {
            if (text_[pos_] == QLatin1Char('"')) {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            field += text_[pos_++];
        }
        // Drops what follows the closing quote up to the comma or line end, so "ab"cd yields ab.
        while (pos_ < text_.size() && text_[pos_] != QLatin1Char(',') && !isLineEnd(pos_))
            ++pos_;
    } else {
        while (pos_ < text_.size() && text_[pos_] != QLatin1Char(',') && !isLineEnd(pos_))
            field += text_[pos_++];
    }
    // Consuming the separator makes atEnd() true after the last field of a file ending in CR LF,
    // so no extra empty field is read there.
    consumeEnd();
    return field;
}

// For example, " 2.5x" gives 2, and text with no number gives 0. A value beyond the int range
// throws Overflow from roundHalfEven.
int FieldReader::readWholeNumber() {
    return roundHalfEven(leadingNumber(readText()));
}

} // namespace tarvik
