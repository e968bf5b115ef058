// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/stream_prompts.h"

namespace tarvik {

// Icon and title are dropped; the stream is flushed at once, so messages appear in order even if
// the program ends next.
void StreamPrompts::message(Icon, const QString &, const QString &text) {
    const QByteArray line = text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stream_);
    std::fflush(stream_);
}

} // namespace tarvik
