// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A line from the standard input that a terminal does not echo: a password as it is typed.

#include <QByteArray>

#include <optional>

namespace tarvik {

// Whether the standard input is a terminal (a person types) rather than a pipe or a file.
bool inputIsTerminal();

// One line from the standard input without its line end; on a terminal `prompt` goes to the
// standard error output first and the typed characters are not echoed. Nothing at the end of
// the input.
std::optional<QByteArray> readHiddenLine(const char *prompt);

} // namespace tarvik
