// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/sequence_log.h"

namespace tarvik {

Q_LOGGING_CATEGORY(sequenceLog, "tarvik.sequence", QtWarningMsg)

} // namespace tarvik
