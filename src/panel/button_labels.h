// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file Button.txt: the captions the operator gave the six output buttons.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace tarvik {

class ErrorTrap;

// The captions the operator gave the six output buttons, one a line, in the current working
// directory.
inline const QString kButtonLabelFileName = QStringLiteral("Button.txt");

using OutputCaptions = std::array<QString, 6>;

// The six lines, each caption exactly as shown on its button.
QByteArray buttonLabelFileBytes(const OutputCaptions &captions);

// Replaces the file in `folder` (whatever the letter case of its name there) or creates it.
// Throws Failure; the old file then stays as it was.
void writeButtonLabelFile(const QString &folder, const OutputCaptions &captions);

// Reads six fields as texts, each one step of `trap`; a field that cannot be read is reported
// and left out, so its button keeps the caption it has.
std::array<std::optional<QString>, 6> readButtonLabels(const QByteArray &bytes, ErrorTrap &trap);

} // namespace tarvik
