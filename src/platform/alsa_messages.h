// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// ALSA's own messages, sent to a debug log instead of stderr.

#include <QLoggingCategory>

namespace tarvik {

// ALSA's messages, off unless asked for: QT_LOGGING_RULES="tarvik.alsa.debug=true".
Q_DECLARE_LOGGING_CATEGORY(alsaMessages)

// ALSA writes its own lines (English, about its plugins and configuration) to stderr, in the
// middle of the program's German reports, which already say what failed. Sends them to the debug
// log (alsaMessages) instead. Called once at the start of each program that plays sound.
void keepAlsaMessagesOffStderr();

} // namespace tarvik
