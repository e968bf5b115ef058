// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/web_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Methods other than the five listed are named OTHER.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    default:
        break;
    }
    return "OTHER";
}

// The headers every answer carries: nothing kept in caches (state and session), no page of
// ours in a frame, no type guessed, scripts and connections only from the page's own origin.
const QList<QPair<QByteArray, QByteArray>> &commonHeaders() {
    // Built once and shared by every answer.
    static const QList<QPair<QByteArray, QByteArray>> headers{
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
         "img-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
    };
    return headers;
}

} // namespace

WebServer::WebServer(ServiceCore &core, StationControl &station, const ConnectionLimits &limits)
    : core_(core), station_(station), watch_(limits) {
    // Each WebSocket handshake that Qt HttpServer passes on is checked in acceptFeeds().
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &WebServer::acceptFeeds);
    station.onChange([this] {
        // Several changes in one turn of the event loop go out as one message.
        if (sending_)
            return;
        // Three changes in one turn: the first sets sending_ and schedules one sendState(), the
        // other two return.
        sending_ = true;
        QTimer::singleShot(0, this, [this] {
            sending_ = false;
            sendState();
        });
    });
    // Sessions end by time as well: the feeds hear of it within a minute.
    auto *lifetime = new QTimer(this);
    connect(lifetime, &QTimer::timeout, this, &WebServer::sendState);
    // Each minute sendState() checks every feed's session again.
    lifetime->start(60'000);
}

WebServer::~WebServer() {
    // Clears the station's listener, which captures this, so the station cannot call it after the
    // server is gone.
    station_.onChange({});
}

bool WebServer::start(const QHostAddress &address, quint16 port,
                      const std::optional<TlsIdentity> &tls) {
    QTcpServer *server = nullptr;
    if (tls) {
        // TLS 1.2 or later, with a handshake given at most 10 seconds.
        auto *secure = new GuardedSslServer(watch_);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(tls->certificate);
        configuration.setPrivateKey(tls->key);
        configuration.setProtocol(QSsl::TlsV1_2OrLater);
        secure->setSslConfiguration(configuration);
        secure->setHandshakeTimeout(10'000);
        server = secure;
    } else {
        server = new GuardedTcpServer(watch_);
    }
    // On failure the reason is kept for errorText() and the server deleted; nothing is bound.
    if (!server->listen(address, port)) {
        error_ = server->errorString();
        delete server;
        return false;
    }
    // The port actually listened on, which differs from port when 0 asked for any.
    port_ = server->serverPort();
    bind(server);
    return true;
}

bool WebServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    watch_.requestHandled(socket);
    // The path stays percent-encoded, as ServiceCore receives it.
    const ServiceRequest asked{methodName(request.method()),
                               request.url().path(QUrl::FullyEncoded).toUtf8(),
                               request.value("host"),
                               request.value("origin"),
                               request.value("cookie"),
                               request.body(),
                               request.remoteAddress().toString()};
    // Qt HttpServer 6.4 hands a WebSocket handshake to its WebSocket server after this call
    // whatever it answers: nothing may be written for it here. acceptFeeds() checks it.
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    ServiceResponse answer;
    // /api/live over plain HTTP gets 426 with Upgrade: websocket, telling the browser to use the
    // WebSocket.
    if (asked.path == "/api/live")
        answer = {426, "text/plain", "WebSocket erwartet\n", {{"Upgrade", "websocket"}}};
    else
        answer = core_.handle(asked);
    QHttpServerResponder responder = makeResponder(request, socket);
    // The common headers go first, then the answer's own, then type and length; Content-Length
    // counts the body's bytes.
    responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
    for (const auto &[name, value] : commonHeaders())
        responder.writeHeader(name, value);
    for (const auto &[name, value] : std::as_const(answer.headers))
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Type", answer.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(answer.body);
    return true;
}

void WebServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

// The handshake as a ServiceRequest: a GET with no body, built again for each check so the session
// is always judged by the handshake's cookie.
ServiceRequest WebServer::feedRequest(const QWebSocket &socket) const {
    const QNetworkRequest handshake = socket.request();
    return {"GET",
            socket.requestUrl().path().toUtf8(),
            handshake.rawHeader("Host"),
            socket.origin().toUtf8(),
            handshake.rawHeader("Cookie"),
            {},
            socket.peerAddress().toString()};
}

void WebServer::acceptFeeds() {
    // Takes every pending connection; a null socket ends the pass.
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            return;
        watch_.becameFeed(socket->peerAddress(), socket->peerPort());
        const ServiceRequest asked = feedRequest(*socket);
        const std::optional<SessionUser> user =
            asked.path == "/api/live" ? core_.admitFeed(asked) : std::nullopt;
        if (!user) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, u"Nicht angemeldet"_s);
            QWebSocket *closing = socket.release();
            // Released from the unique_ptr and deleted a second later, not at the end of this
            // pass.
            QTimer::singleShot(1000, closing, &QObject::deleteLater);
            continue;
        }
        // Incoming frames and messages are capped at 1024 bytes; any message closes the feed
        // anyway.
        socket->setMaxAllowedIncomingFrameSize(1024);
        socket->setMaxAllowedIncomingMessageSize(1024);
        auto feed = std::make_shared<Feed>(Feed{std::move(socket), asked.cookie});
        QWebSocket *raw = feed->socket.get();
        // Finds the feed by its socket and removes it; the socket is deleted later, since drop
        // runs inside that socket's disconnected signal.
        const auto drop = [this, raw] {
            for (qsizetype i = 0; i < feeds_.size(); ++i) {
                if (feeds_[i]->socket.get() == raw) {
                    std::shared_ptr<Feed> gone = feeds_.takeAt(i);
                    gone->socket.release()->deleteLater();
                    return;
                }
            }
        };
        connect(raw, &QWebSocket::disconnected, this, drop);
        connect(raw, &QWebSocket::textMessageReceived, this, [raw] { raw->close(); });
        connect(raw, &QWebSocket::binaryMessageReceived, this, [raw] { raw->close(); });
        feeds_.append(feed);
        // A new feed gets the current state at once, before any change.
        raw->sendTextMessage(QString::fromUtf8(core_.state(*user)));
    }
}

void WebServer::sendState() {
    for (const std::shared_ptr<Feed> &feed : std::as_const(feeds_)) {
        ServiceRequest asked = feedRequest(*feed->socket);
        // A feed whose session has ended is closed; it stays in feeds_ until its disconnected
        // signal runs drop.
        const std::optional<SessionUser> user = core_.admitFeed(asked, false);
        if (!user) {
            feed->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, u"Sitzung beendet"_s);
            continue;
        }
        feed->socket->sendTextMessage(QString::fromUtf8(core_.state(*user)));
    }
}

} // namespace tarvik
