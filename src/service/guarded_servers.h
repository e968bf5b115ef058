// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The listening sockets handed to the HTTP server, with the limits it does not keep itself.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSslServer>
#include <QTcpServer>

class QTcpSocket;

namespace tarvik {

// The limits on connections that Qt HttpServer 6.4 does not keep: how many at once, in all
// and from one address; how many bytes a request may have (line, headers and body), and how
// long it may take to arrive. A connection past a limit is closed without an answer.
struct ConnectionLimits {
    int most = 128;          // connections at once
    int mostPerAddress = 32; // from one address
    qint64 requestBytes = 16 * 1024;
    int requestSeconds = 10; // from the connection, or the previous answer, to the request
};

// Counts the connections and watches each one until its request has arrived: started by the
// servers below for each new connection, told by the HTTP layer when a request is handled
// (requestHandled) or a connection became a live feed (becameFeed), whose messages the feed
// limits itself.
class ConnectionWatch : public QObject {
  public:
    explicit ConnectionWatch(const ConnectionLimits &limits) : limits_(limits) {}

    // Whether a new connection from `peer` may be taken.
    bool admits(const QHostAddress &peer) const;
    // Starts watching a new connection.
    void watch(QTcpSocket *socket);
    void requestHandled(QTcpSocket *socket);
    // The feed's connection from that peer's port: no request deadline any more.
    void becameFeed(const QHostAddress &peer, quint16 port);

  private:
    ConnectionLimits limits_;
    int open_ = 0;
    QHash<QString, int> perAddress_;
    QList<QPointer<QTcpSocket>> sockets_;
};

// A plain listening socket whose connections the watch admits and watches.
class GuardedTcpServer : public QTcpServer {
  public:
    explicit GuardedTcpServer(ConnectionWatch &watch) : watch_(watch) {}

  protected:
    void incomingConnection(qintptr handle) override;

  private:
    ConnectionWatch &watch_;
};

// The same with TLS: the handshake must end within the request's time too.
class GuardedSslServer : public QSslServer {
  public:
    explicit GuardedSslServer(ConnectionWatch &watch);

  protected:
    void incomingConnection(qintptr handle) override;

  private:
    ConnectionWatch &watch_;
};

} // namespace tarvik
