// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A parameter file taken as a whole set, for a send without the window.

#include "parameters/parameter_texts.h"

#include <QByteArray>
#include <QStringList>

namespace tarvik {

// A parameter file taken as a whole set, for a send without the window: what loading it would
// put into the boxes, and what keeps it from being a set to send. Unlike the window, which keeps
// in its boxes what a file lacks, a send has no boxes to keep anything: a file lacking a key
// would send some other value for it.
struct FileParameterSet {
    ParameterTexts texts;    // the keys the file gives, as loading puts them into the boxes
    QStringList missingKeys; // keys the file does not give, in the order of the table
    QStringList refusedKeys; // keys whose value their box would not take, in table order
    bool complete() const { return missingKeys.isEmpty() && refusedKeys.isEmpty(); }
};

// Reads the file as the window loads it; a box would not take a value that fails the check
// made on leaving it (F as given by the file). A load step that fails throws its Failure.
FileParameterSet fileParameterSet(const QByteArray &windows1252Bytes);

// What a send says of a file that is no complete set, and sends nothing.
QString incompleteSetMessage(const FileParameterSet &set);

} // namespace tarvik
