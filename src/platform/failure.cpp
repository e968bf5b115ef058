#include "platform/failure.h"

namespace tarvik {

Failure::Failure(int number, const QString &reason, Transmitter transmitter)
    : std::runtime_error(QStringLiteral("error %1: %2").arg(number).arg(reason).toStdString()),
      number_(number), reason_(reason), transmitter_(transmitter) {}

} // namespace tarvik
