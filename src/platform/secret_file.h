// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files only their owner may read (user list, TLS key): written whole, atomically, with mode 0600.

#include <QByteArray>
#include <QString>

namespace tarvik {

// Replaces the file at `path` with `bytes` through a temporary file beside it that is made
// with mode 0600 from its first byte, synced, then renamed over the old one: a reader sees the
// old file or the new one, never part of one, and nobody else can read it even for a moment.
// Throws Failure with the path and the system's reason.
void writeSecretFile(const QString &path, const QByteArray &bytes);

// Whether the file at `path` may be read or written by anyone but its owner.
bool openToOthers(const QString &path);

} // namespace tarvik
