// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The version text cut out of the controller's reply to "V:".

#include <QString>

namespace tarvik {

// The version text in the controller's reply to "V:": from the first "Relais" on, as many
// characters as the first "OK" stands behind the reply's fourth character (fewer where the
// reply ends first), blanks removed at both ends. CR and LF stay.
// A reply without "Relais", or with its first "OK" before the fourth character, throws
// Failure(error::InvalidCall).
QString versionCut(const QString &reply);

} // namespace tarvik
