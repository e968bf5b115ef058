// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/failure.h"

namespace tarvik {

// Builds what() as "error N: reason", so Failure(53, "x") reads "error 53: x". Each field is also
// stored for the accessors.
Failure::Failure(int number, const QString &reason, int systemError, Transmitter transmitter)
    : std::runtime_error(QStringLiteral("error %1: %2").arg(number).arg(reason).toStdString()),
      number_(number), reason_(reason), systemError_(systemError), transmitter_(transmitter) {}

} // namespace tarvik
