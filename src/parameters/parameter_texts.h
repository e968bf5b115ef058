// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parameter set as the window's boxes hold it, by key, for operations without the window.

#include <QHash>
#include <QString>

namespace tarvik {

struct Parameter;

// The parameter set as the parameter window's boxes hold it, by key ("A", "K1", "X"): for the
// operations that run without the window and must leave what it would leave.
using ParameterTexts = QHash<QString, QString>;

// A text as a parameter's box takes it from the program: cut to the box's maximum length.
QString boxText(const Parameter &parameter, const QString &text);

// The boxes as the window opens: its design defaults.
ParameterTexts defaultParameterTexts();

} // namespace tarvik
