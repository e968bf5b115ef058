// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/link_requests.h"

#include "platform/serial_port.h"

namespace tarvik {

void requestVersion(SerialPort &port) {
    // An empty line goes out first, and whatever is pending is read and dropped. Input is then
    // cleared after each of the two queries.
    port.write("\r\n");
    port.readAll();
    port.clearInput();
    port.write("V:\r\n");
    port.clearInput();
    port.write("V:\r\n");
    port.clearInput();
}

void requestParameters(SerialPort &port) {
    port.write("@:\r\n");
    port.clearInput();
}

// Both commands go out back to back, with no input cleared in between.
void requestEepromStore(SerialPort &port) {
    port.write("L:;\r\n");
    port.write("S:;\r\n");
}

} // namespace tarvik
