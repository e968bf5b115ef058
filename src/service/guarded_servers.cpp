// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/guarded_servers.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace tarvik {
namespace {

// What the watch keeps of one connection, as a child of its socket: it goes with the socket.
class Watched : public QObject {
  public:
    explicit Watched(QTcpSocket *socket) : QObject(socket) {
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, socket, &QTcpSocket::abort);
    }
    QTimer deadline;
    qint64 bytes = 0; // of the request arriving
    bool feed = false;
};

// Watched has no meta-object of its own, so findChild() would take any child for it.
Watched *watchedOf(QTcpSocket *socket) {
    if (!socket)
        return nullptr;
    for (QObject *child : socket->children())
        if (auto *watched = dynamic_cast<Watched *>(child))
            return watched;
    return nullptr;
}

QHostAddress peerOf(qintptr handle) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(int(handle), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr *>(&address));
}

} // namespace

bool ConnectionWatch::admits(const QHostAddress &peer) const {
    return open_ < limits_.most && perAddress_.value(peer.toString()) < limits_.mostPerAddress;
}

void ConnectionWatch::watch(QTcpSocket *socket) {
    const QString peer = socket->peerAddress().toString();
    ++open_;
    ++perAddress_[peer];
    sockets_.append(socket);
    auto *watched = new Watched(socket);
    watched->deadline.start(limits_.requestSeconds * 1000);
    // Connected before the HTTP server's own slot, so that bytes past the limit are dropped
    // before it parses them.
    connect(socket, &QTcpSocket::readyRead, watched, [this, socket, watched] {
        // A feed's messages are the feed's to limit.
        if (watched->feed)
            return;
        watched->bytes += socket->bytesAvailable();
        if (watched->bytes > limits_.requestBytes)
            socket->abort();
    });
    connect(socket, &QObject::destroyed, this, [this, peer] {
        sockets_.removeIf([](const QPointer<QTcpSocket> &open) { return open.isNull(); });
        --open_;
        if (--perAddress_[peer] <= 0)
            perAddress_.remove(peer);
    });
}

void ConnectionWatch::requestHandled(QTcpSocket *socket) {
    if (Watched *watched = watchedOf(socket)) {
        watched->bytes = 0;
        watched->deadline.start(limits_.requestSeconds * 1000);
    }
}

void ConnectionWatch::becameFeed(const QHostAddress &peer, quint16 port) {
    for (const QPointer<QTcpSocket> &socket : std::as_const(sockets_)) {
        Watched *watched = watchedOf(socket);
        if (watched && socket->peerAddress() == peer && socket->peerPort() == port) {
            watched->feed = true;
            watched->deadline.stop();
        }
    }
}

void GuardedTcpServer::incomingConnection(qintptr handle) {
    if (!watch_.admits(peerOf(handle))) {
        ::close(int(handle));
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    watch_.watch(socket);
    addPendingConnection(socket);
}

GuardedSslServer::GuardedSslServer(ConnectionWatch &watch) : watch_(watch) {
    connect(this, &QSslServer::startedEncryptionHandshake, this,
            [this](QSslSocket *socket) { watch_.watch(socket); });
}

void GuardedSslServer::incomingConnection(qintptr handle) {
    if (!watch_.admits(peerOf(handle))) {
        ::close(int(handle));
        return;
    }
    QSslServer::incomingConnection(handle);
}

} // namespace tarvik
