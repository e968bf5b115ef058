// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a screen reader says for the captions and units the windows show.

#include <QString>

namespace tarvik {

// What a screen reader says for a caption drawn on a narrow button face: the designs pad
// captions with runs of blanks and break words with "- " to place their lines, and both
// read badly aloud. Blanks are trimmed and runs of them become one; a word broken with a
// hyphen before a blank and a small letter is joined again ("Versions- abfrage").
QString spokenCaption(const QString &caption);

// A unit as the windows show it beside a box, for a screen reader: without its brackets
// ("[Hz]" gives "Hz").
QString spokenUnit(const QString &unit);

} // namespace tarvik
