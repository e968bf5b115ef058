// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where serve listens: ADDR:PORT as the operator writes it.

#include <QHostAddress>
#include <QString>

#include <optional>

namespace tarvik {

struct ListenAddress {
    QHostAddress address;
    quint16 port = 0;
};

inline constexpr quint16 kServePort = 8016;

// "127.0.0.1:8016", "[::1]:8016", "0.0.0.0:443": an IP address (no name: it must not depend on
// what a resolver says) and a port from 0 to 65535, 0 for one the system chooses. Nothing for
// anything else.
std::optional<ListenAddress> parseListenAddress(const QString &text);

} // namespace tarvik
