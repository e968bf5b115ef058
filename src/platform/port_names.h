#pragma once

#include <QString>

namespace tarvik {

// Where a port name such as "COM1" leads. On Windows it is the port of that name. Elsewhere
// the environment variable TARVIK_COM1 (TARVIK_COM2, ...) holds the device path; when it is
// unset or empty, COMn is /dev/ttyS(n-1), the n-th serial port of the machine.
// A name that is not "COM" and a port number from 1 up throws Failure(PortNotFound).
QString serialDevicePath(const QString &portName);

} // namespace tarvik
