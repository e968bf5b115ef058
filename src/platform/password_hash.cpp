// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/password_hash.h"

#include "platform/failure.h"

#include <sodium.h>

namespace tarvik {
namespace {

void startSodium() {
    // sodium_init may be called again and again; only a negative result means failure, so it is
    // called before each use.
    if (sodium_init() < 0)
        throw Failure(error::Internal, QStringLiteral("libsodium lässt sich nicht starten"));
}

} // namespace

QByteArray passwordHash(const QByteArray &password) {
    startSodium();
    // The buffer is libsodium's maximum length. The string written there ends in a zero byte,
    // which is where QByteArray(hash) stops reading.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            hash, password.constData(), static_cast<unsigned long long>(password.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Failure(error::Internal,
                      QStringLiteral("zu wenig Speicher für den Hash des Passworts"));
    return QByteArray(hash);
}

bool passwordMatches(const QByteArray &hash, const QByteArray &password) {
    startSodium();
    // A text form libsodium writes, with its zero byte, fits in crypto_pwhash_STRBYTES; anything
    // empty or as long as that is rejected before verifying.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray terminated = hash; // constData() of a QByteArray ends with a zero byte
    return crypto_pwhash_str_verify(terminated.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

} // namespace tarvik
