#pragma once

#include <QString>

namespace tarvik {

// What a screen reader says for a caption drawn on a narrow button face: the designs pad
// captions with runs of blanks and break words with "- " to place their lines, and both
// read badly aloud. Blanks are trimmed and runs of them become one; a word broken with a
// hyphen before a blank and a small letter is joined again ("Versions- abfrage").
QString spokenCaption(const QString &caption);

// The description of a box whose window shows a unit beside it: the unit without its
// brackets ("[Hz]" gives "Hz"), then the tooltip, if any, after a comma.
QString unitDescription(const QString &unit, const QString &tooltip);

} // namespace tarvik
