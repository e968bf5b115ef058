// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsa_messages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

namespace tarvik {

// Its default level is warning, so the debug messages below stay hidden unless debug output is
// enabled for "tarvik.alsa".
Q_LOGGING_CATEGORY(alsaMessages, "tarvik.alsa", QtWarningMsg)

namespace {

void toDebugLog(const char *file, int line, const char *function, int code, const char *format,
                ...) {
    // The check comes first, so nothing is formatted while debug output is off.
    if (!alsaMessages().isDebugEnabled())
        return;
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts a longer message to 511 characters and its terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // A nonzero code adds ": " and ALSA's text for that code.
    qCDebug(alsaMessages, "%s:%d (%s): %s%s%s", file, line, function, text, code ? ": " : "",
            code ? snd_strerror(code) : "");
}

} // namespace

void keepAlsaMessagesOffStderr() {
    // From here on, the ALSA library's error messages go to this handler, and so to the debug log,
    // instead of to ALSA's default output on stderr.
    snd_lib_error_set_handler(toDebugLog);
}

} // namespace tarvik
