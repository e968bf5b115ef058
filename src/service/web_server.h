// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The service on the network: Qt HttpServer parses HTTP and WebSocket, ServiceCore answers.

#include "service/guarded_servers.h"
#include "service/service_api.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QWebSocket>

#include <memory>
#include <optional>

namespace tarvik {

// TLS for the service: its certificate and key.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// Hands each request that Qt HttpServer has parsed to the ServiceCore and writes its answer,
// with the headers every answer carries (no caching, no framing, no sniffing, the page's
// content security policy). The live feed is a WebSocket at /api/live: its handshake is
// checked as a POST is (Host, Origin, session), and every change of the station's state, and
// a change of the session's lifetime, is sent to each feed as the JSON of /api/zustand. A feed
// whose session has ended is closed; a message from a feed closes it too (the feed only
// talks).
class WebServer : public QAbstractHttpServer {
  public:
    WebServer(ServiceCore &core, StationControl &station, const ConnectionLimits &limits);
    ~WebServer() override;

    // Listens at the address and port, with TLS when given. False, with the reason in
    // errorText(), when the port cannot be had.
    bool start(const QHostAddress &address, quint16 port, const std::optional<TlsIdentity> &tls);
    QString errorText() const { return error_; }
    quint16 port() const { return port_; }

  protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

  private:
    struct Feed {
        std::unique_ptr<QWebSocket> socket;
        QByteArray cookie;
    };
    void acceptFeeds();
    void sendState();
    ServiceRequest feedRequest(const QWebSocket &socket) const;

    ServiceCore &core_;
    StationControl &station_;
    ConnectionWatch watch_;
    QList<std::shared_ptr<Feed>> feeds_;
    QString error_;
    quint16 port_ = 0;
    bool sending_ = false;
};

} // namespace tarvik
