// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Passwords kept as a salted, slow, memory-hard hash (libsodium's Argon2id), never as they are.

#include <QByteArray>

namespace tarvik {

// The Argon2id hash of `password` with a salt of its own, in libsodium's text form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), with libsodium's interactive limits: about
// 64 MiB and a tenth of a second per try on a small machine, so that guessing from a stolen
// file is slow while a login stays quick. Throws Failure when the memory cannot be had.
QByteArray passwordHash(const QByteArray &password);

// Whether `password` matches `hash`; the comparison takes the same time wherever they differ.
// A hash that is not one of libsodium's text forms matches nothing.
bool passwordMatches(const QByteArray &hash, const QByteArray &password);

} // namespace tarvik
