// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The moments of each sequence in the debug log, off unless asked for.

#include <QLoggingCategory>

namespace tarvik {

// One line when a sequence begins, when the transmitter is keyed and released, and when the
// sequence ends: QT_LOGGING_RULES="tarvik.sequence.debug=true", with the time of each line from
// QT_MESSAGE_PATTERN (e.g. "%{time yyyy-MM-ddTHH:mm:ss.zzz} %{message}"). Lets an operator or a
// benchmark see how soon a command goes on the air.
Q_DECLARE_LOGGING_CATEGORY(sequenceLog)

} // namespace tarvik
