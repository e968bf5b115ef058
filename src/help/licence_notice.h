// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's licence as "Über tarvik16" and --version name it, in one place, so that the
// two never tell different things.
#include <QString>

namespace tarvik {

inline const QString kLicenceName =
    QStringLiteral("GNU General Public License, Version 3 oder später (GPL-3.0-or-later)");

// What the licence lets the operator do, and the warranty it excludes.
inline const QString kLicenceTerms =
    QStringLiteral("Dies ist freie Software: Sie dürfen sie verändern und weitergeben. "
                   "Es gibt keine Gewährleistung, soweit das Gesetz es zulässt.");

} // namespace tarvik
