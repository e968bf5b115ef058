// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// System error numbers (errno) as short German texts.

#include <QString>

namespace tarvik {

// A system error number (errno) as a short German text for an error report, since the
// system's own texts follow the user's locale and often are English. Numbers without a German
// text of their own give the number and its short name ("Systemfehler 18 (EXDEV)"), never the
// system's text.
QString systemErrorText(int errorNumber);

} // namespace tarvik
