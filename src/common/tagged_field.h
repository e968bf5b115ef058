// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tag of a parameter file's field ("A:").

#include <QString>

namespace tarvik {

// Parameter files are read field by field, and a field counts by its tag: with blanks at both
// ends removed, a field whose second character is ":" is tagged by its first two characters
// in capitals ("a:800;" is tagged "A:"). The tag of a trimmed field, or the empty text when
// it has none.
QString fieldTag(const QString &trimmedField);

} // namespace tarvik
