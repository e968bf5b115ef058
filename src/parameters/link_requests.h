// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What each operation of the controller link sends before its reply wait.

namespace tarvik {

class SerialPort;

// What each link operation puts on an open port before its reply wait or its closing. Each
// throws at its first failing step: once one has failed, the port is of no further use.

// The version query: an empty line, then "V:" twice. Whatever came before the requests is
// dropped; they go out before the controller can have begun to answer, so no part of the reply
// is.
void requestVersion(SerialPort &port);

// The read: "@:", then whatever came before it is dropped.
void requestParameters(SerialPort &port);

// The EEPROM store: "L:;" then "S:;".
void requestEepromStore(SerialPort &port);

} // namespace tarvik
