// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound server's error numbers in our words: its own texts are English.

#include <QString>

namespace tarvik {

// A PulseAudio error number (PA_ERR_…, as PipeWire's server gives them too) for a report.
QString soundServerErrorText(int code);

} // namespace tarvik
