// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The loopback address at a port, for the test helpers that listen or connect there.

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace tarvik::testing {

inline sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

} // namespace tarvik::testing
