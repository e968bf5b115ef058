// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/random_token.h"

#include "platform/failure.h"

#include <sodium.h>

namespace tarvik {

QByteArray randomToken(int bytes) {
    // A negative result is the only failure; a repeated call after success does nothing, so every
    // token may call it.
    if (sodium_init() < 0)
        throw Failure(error::Internal, QStringLiteral("libsodium lässt sich nicht starten"));
    // The storage may start uninitialised because randombytes_buf overwrites every byte.
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), std::size_t(raw.size()));
    return raw.toHex();
}

} // namespace tarvik
