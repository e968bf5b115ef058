// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl codes: each command button of the panel with its group, caption and code.

#include "panel/button_labels.h"

#include <QByteArray>

namespace tarvik {

struct CtlSeams;

// One line per command button, in the panel's order: group ("1" to "6"), caption, command code
// and command character, separated by tabs. The caption is the one the panel shows: the output
// buttons' from `outputCaptions`, the others' from the catalogue; runs of blanks are made one,
// so that a script finds "Sendesperre ein" by its words.
QByteArray codeLines(const OutputCaptions &outputCaptions);

// tarvik16-ctl codes: the lines above with the captions of Button.txt in the working folder,
// where there is one, on the standard output. A Button.txt that cannot be read is reported as
// the panel's start-up reports it, and nothing is printed.
int runCodes(CtlSeams &seams);

} // namespace tarvik
