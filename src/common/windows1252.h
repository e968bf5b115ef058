// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Texts to and from Windows-1252, the code page of files and serial lines.

#include <QByteArray>
#include <QString>

namespace tarvik {

// Files and serial lines carry one byte per character in the Windows-1252 code page.
// A character the code page cannot hold is written as "?".
QByteArray toWindows1252(const QString &text);
QString fromWindows1252(const QByteArray &bytes);

// Capitals character by character, each as the code page has it: a character without a
// capital there (ß, µ) stays as it is, so that the text keeps its length.
QString windows1252Capitals(const QString &text);

} // namespace tarvik
