// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/listen_address.h"

namespace tarvik {

// Returns nothing unless the text is an IP literal followed by ':' and a port from 0 to 65535.
std::optional<ListenAddress> parseListenAddress(const QString &text) {
    // The port follows the last colon: "[::1]:8016" splits after "[::1]". A colon at index 0
    // (":8016", no host) or none at all is refused.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    QString host = text.left(colon);
    const bool bracketed = host.startsWith(u'[') && host.endsWith(u']');
    if (bracketed)
        host = host.mid(1, host.size() - 2);
    else if (host.contains(u':'))
        return std::nullopt; // an IPv6 address needs its brackets before the port
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    QHostAddress address;
    if (!ok || port > 65535 || !address.setAddress(host))
        return std::nullopt;
    if (bracketed != (address.protocol() == QAbstractSocket::IPv6Protocol))
        return std::nullopt;
    return ListenAddress{address, quint16(port)};
}

} // namespace tarvik
