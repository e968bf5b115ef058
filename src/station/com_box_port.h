// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which port, COM1 or COM2, the text of a COM box names.

#include <QString>

namespace tarvik {

// The port a COM box names (`schnittstelle` of the parameter window, `Rs232` of the panel):
// "COM1" only for exactly that text, "COM2" for any other (small letters, blanks and typed
// names included).
QString comBoxPortName(const QString &boxText);

} // namespace tarvik
