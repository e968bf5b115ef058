// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Random identifiers from the system's generator, for sessions nobody can guess.

#include <QByteArray>

namespace tarvik {

// `bytes` random bytes from the system's generator (getrandom through libsodium), as lower-case
// hexadecimal text: 16 bytes make 32 characters and 128 bits nobody can guess.
QByteArray randomToken(int bytes);

} // namespace tarvik
