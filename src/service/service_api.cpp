// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/service_api.h"

#include "panel/command_catalogue.h"
#include "panel/command_queue.h"
#include "platform/password_hash.h"
#include "service/service_state.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Compact JSON with no extra headers. Every JSON answer of the service is built here.
ServiceResponse json(int status, const QJsonObject &object) {
    return {status,
            "application/json; charset=utf-8",
            QJsonDocument(object).toJson(QJsonDocument::Compact),
            {}};
}

// Every error and plain answer is the object {"meldung": text}, so the page reads messages from
// one field.
ServiceResponse message(int status, const QString &text) {
    return json(status, QJsonObject{{u"meldung"_s, text}});
}

// The page's files; the names are fixed, so no path from the network reaches the resources.
std::optional<ServiceResponse> pageFile(const QByteArray &path) {
    // Only exact path matches are served. The resource name comes from this fixed table and never
    // from the request, so "/../x" or "/app.js?x" finds nothing and falls through.
    static const QList<std::pair<QByteArray, std::pair<const char *, QByteArray>>> files{
        {"/", {":/web/index.html", "text/html; charset=utf-8"}},
        {"/app.js", {":/web/app.js", "text/javascript; charset=utf-8"}},
        {"/stil.css", {":/web/stil.css", "text/css; charset=utf-8"}},
    };
    for (const auto &[name, file] : files) {
        if (name != path)
            continue;
        QFile resource(QString::fromLatin1(file.first));
        if (!resource.open(QIODevice::ReadOnly))
            return message(500, u"Seite fehlt im Programm"_s);
        return ServiceResponse{200, file.second, resource.readAll(), {}};
    }
    return std::nullopt;
}

// A linear search of the panel's catalogue. Only codes that some panel button carries may reach
// the station.
bool isCommandCode(const QString &code) {
    for (const CatalogueCommand &command : catalogueCommands())
        if (command.code == code)
            return true;
    return false;
}

// Malformed JSON, or a document that is an array or a scalar, gives nothing. Callers treat that
// like missing fields.
std::optional<QJsonObject> jsonObject(const QByteArray &body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

// Splits on ';', trims each part and takes the first one named exactly kSessionCookie. The '=' in
// `wanted` keeps a longer cookie name with the same prefix from matching. "x=1;
// tarvik16_sitzung=abc" gives "abc". An absent cookie gives empty.
QByteArray sessionIdIn(const QByteArray &cookieHeader) {
    const QByteArray wanted = QByteArray(kSessionCookie) + '=';
    for (const QByteArray &part : cookieHeader.split(';')) {
        const QByteArray cookie = part.trimmed();
        if (cookie.startsWith(wanted))
            return cookie.mid(wanted.size());
    }
    return {};
}

// Cuts to 32 characters before filtering, so a 40-character name leaves 32. "a b\t" becomes
// "a?b?". Because tabs become '?', a name cannot add fields to note()'s tab-joined line.
QString harmlessName(const QString &name) {
    QString harmless;
    for (const QChar c : name.left(32)) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
        harmless += plain ? c : u'?';
    }
    return harmless;
}

// IPv4, IPv4-mapped IPv6 and unparsable text come back as given. Any other IPv6 address keeps only
// its first 8 bytes: "2001:db8::1:2:3:4" becomes "2001:db8::/64".
QString guardAddress(const QString &address) {
    const QHostAddress host(address);
    bool v4 = false;
    host.toIPv4Address(&v4);
    if (v4 || host.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    Q_IPV6ADDR bytes = host.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes).toString() + u"/64"_s;
}

// sessions_ takes world_.token after world_ is already moved in. This works because world_ is
// declared before sessions_.
ServiceCore::ServiceCore(const ServiceSetup &setup, ServiceWorld world)
    : setup_(setup), world_(std::move(world)), sessions_(world_.token) {}

// Off loopback, any non-empty Host passes. On loopback the Host must be one of the three names, or
// listenHost, with exactly the current port. With port 8016, "LOCALHOST:8016" passes but
// "localhost" without a port fails.
bool ServiceCore::ownHost(const QByteArray &host) const {
    if (!setup_.loopback)
        return !host.isEmpty();
    // The port comes from setup_, so setPort must run before the first request when the system
    // chose the port.
    const QByteArray port = ':' + QByteArray::number(setup_.port);
    for (const QByteArray &name :
         {QByteArray("127.0.0.1"), QByteArray("localhost"), QByteArray("[::1]")})
        if (host.compare(name + port, Qt::CaseInsensitive) == 0)
            return true;
    return !setup_.listenHost.isEmpty() &&
           host.compare(setup_.listenHost + port, Qt::CaseInsensitive) == 0;
}

bool ServiceCore::ownOrigin(const QByteArray &origin, const QByteArray &host) const {
    if (origin.isEmpty() || !ownHost(host))
        return false;
    const QByteArray scheme = setup_.tls ? "https://" : "http://";
    return origin.compare(scheme + host, Qt::CaseInsensitive) == 0;
}

// Writes one tab-separated history line: time, "Fernbedienung", what happened, the filtered name,
// and the address.
void ServiceCore::note(const QString &what, const QString &name, const QString &address) {
    world_.history(QStringList{QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                               u"Fernbedienung"_s, what, harmlessName(name), address}
                       .join(u'\t'));
}

// Reads the users' file on every call. A user who is removed, or whose hash changed, loses the
// session at the next request, because the lambda gives an empty hash for unknown names.
std::optional<SessionUser> ServiceCore::session(const ServiceRequest &request, bool touch) {
    const QByteArray id = sessionIdIn(request.cookie);
    if (id.isEmpty())
        return std::nullopt;
    const UserList users = world_.users();
    return sessions_.use(
        id, world_.clock(),
        [&users](const QString &name) {
            const ServiceUser *user = users.find(name);
            return user ? user->hash : QByteArray();
        },
        touch);
}

QByteArray ServiceCore::state(const SessionUser &user) const {
    return stateJson(panelGroupsJson(world_.captions()), world_.station.view(), user);
}

// Takes the same Origin check a POST gets, before the session is looked at.
std::optional<SessionUser> ServiceCore::admitFeed(const ServiceRequest &request, bool touch) {
    if (!ownOrigin(request.origin, request.host))
        return std::nullopt;
    return session(request, touch);
}

// The checks run in a fixed order: Host, page files, 404, 405, Origin, body size, login, session,
// role. Moving one changes which status a request gets.
ServiceResponse ServiceCore::handle(const ServiceRequest &request) {
    if (!ownHost(request.host))
        return message(421, u"Dieser Dienst antwortet nur unter seiner eigenen Adresse"_s);
    const bool post = request.method == "POST";
    const bool get = request.method == "GET";
    // Page files go out before any session check, so the login page loads without being logged in.
    if (get) {
        if (auto file = pageFile(request.path))
            return *file;
    }
    static const QList<QByteArray> posts{"/api/anmelden", "/api/abmelden", "/api/befehl",
                                         "/api/stopp"};
    const bool knownPost = posts.contains(request.path);
    // A page path reaching this point was asked for with another method, so it ends in 405 rather
    // than 404.
    const bool knownGet = request.path == "/api/zustand" || pageFile(request.path).has_value();
    if (!knownPost && !knownGet)
        return message(404, u"Nicht gefunden"_s);
    if ((knownPost && !post) || (knownGet && !get)) {
        ServiceResponse refused = message(405, u"Methode nicht erlaubt"_s);
        // The Allow header names the only method the path accepts.
        refused.headers.append(QPair<QByteArray, QByteArray>("Allow", knownPost ? "POST" : "GET"));
        return refused;
    }
    // Only POSTs are checked against Origin. GET /api/zustand depends on the session cookie alone.
    if (post && !ownOrigin(request.origin, request.host)) {
        note(u"abgelehnt: fremde Herkunft"_s, {}, request.address);
        return message(403, u"Nur von der eigenen Seite"_s);
    }
    // Size is checked before login, so no large body is parsed as JSON.
    if (request.body.size() > kMostBodyBytes)
        return message(413, u"Zu groß"_s);
    if (request.path == "/api/anmelden")
        return login(request);
    // Every request that reaches this point, /api/zustand included, counts as a use and restarts
    // the idle time.
    const std::optional<SessionUser> user = session(request);
    if (!user)
        return message(401, u"Nicht angemeldet"_s);
    if (request.path == "/api/zustand") {
        ServiceResponse answer{200, "application/json; charset=utf-8", state(*user), {}};
        return answer;
    }
    if (request.path == "/api/abmelden") {
        // The cookie is cleared with Max-Age=0 and the same attributes it was set with.
        sessions_.end(sessionIdIn(request.cookie));
        note(u"abgemeldet"_s, user->name, request.address);
        ServiceResponse answer = message(200, u"Abgemeldet"_s);
        answer.headers.append({"Set-Cookie", QByteArray(kSessionCookie) +
                                                 "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict" +
                                                 (setup_.tls ? "; Secure" : "")});
        return answer;
    }
    // Role is checked after state and logout, so a viewing user can still read state and log out.
    if (user->role != Role::Bedienen) {
        note(u"abgelehnt: nur zusehen"_s, user->name, request.address);
        return message(403, u"Dieser Benutzer darf nur zusehen"_s);
    }
    if (request.path == "/api/stopp") {
        world_.station.stop();
        note(u"Stopp"_s, user->name, request.address);
        return message(200, u"Gestoppt"_s);
    }
    return command(request, *user);
}

// A missing body, non-JSON, or a missing or non-string "code" gives an empty code, which is
// checked against the catalogue like any other.
ServiceResponse ServiceCore::command(const ServiceRequest &request, const SessionUser &user) {
    const std::optional<QJsonObject> body = jsonObject(request.body);
    const QString code = body ? body->value(u"code"_s).toString() : QString();
    if (!isCommandCode(code))
        return message(400, u"Kein Befehlscode des Bedienfelds"_s);
    switch (world_.station.offer(code, {user.name, request.address})) {
    case StationControl::Offer::Accepted:
        break;
    case StationControl::Offer::Full:
        note(u"abgelehnt: Warteschlange voll"_s, user.name, request.address);
        // 409 carries the queue's limit. 503 carries the station's own report of why it cannot
        // play.
        return message(409, u"Schon %1 Befehle warten"_s.arg(CommandQueue::kMostWaiting));
    case StationControl::Offer::Refused:
        note(u"abgelehnt: Station kann nicht spielen"_s, user.name, request.address);
        return message(503, world_.station.view().lastReport);
    }
    return message(202, u"Angenommen"_s);
}

// The lock is checked before the users' file or the password is looked at. A failure counts
// against both the name and the address.
ServiceResponse ServiceCore::login(const ServiceRequest &request) {
    const std::optional<QJsonObject> body = jsonObject(request.body);
    if (!body || !body->value(u"name"_s).isString() || !body->value(u"passwort"_s).isString())
        return message(400, u"Erwartet: {\"name\", \"passwort\"}"_s);
    const QString name = body->value(u"name"_s).toString();
    const QByteArray password = body->value(u"passwort"_s).toString().toUtf8();
    const qint64 now = world_.clock();
    // Failures are counted per IPv4 address, or per IPv6 /64 network.
    const QString counted = guardAddress(request.address);
    // During a lock even the right password gets 429. Minutes round up: a wait of 61 s shows "2
    // Minuten", while Retry-After carries 61.
    if (const int wait = guard_.waitSeconds(name, counted, now)) {
        note(u"Anmeldung gesperrt (zu viele Fehlversuche)"_s, name, request.address);
        ServiceResponse refused =
            message(429, u"Zu viele Fehlversuche. Bitte in %1 Minuten wieder versuchen."_s.arg(
                             (wait + 59) / 60));
        refused.headers.append({"Retry-After", QByteArray::number(wait)});
        return refused;
    }
    const UserList users = world_.users();
    const ServiceUser *user = users.find(name);
    if (!user && unknownUserHash_.isEmpty())
        unknownUserHash_ = passwordHash(world_.token());
    // `&& user` comes after the comparison, so the comparison runs for unknown names too.
    const bool matches = passwordMatches(user ? user->hash : unknownUserHash_, password) && user;
    if (!matches) {
        guard_.failed(name, counted, now);
        note(u"Anmeldung fehlgeschlagen"_s, name, request.address);
        return message(401, u"Name oder Passwort falsch"_s);
    }
    // A new identifier at each login: one the browser brought along ends here.
    if (const QByteArray old = sessionIdIn(request.cookie); !old.isEmpty())
        sessions_.end(old);
    // The session stores the hash as of login. Sessions::use compares it with the file's hash
    // later.
    const QByteArray id = sessions_.start({user->name, user->role}, user->hash, now);
    note(u"angemeldet als "_s + roleName(user->role), user->name, request.address);
    ServiceResponse answer =
        json(200, QJsonObject{{u"name"_s, user->name}, {u"rolle"_s, roleName(user->role)}});
    // Max-Age 43200 s is 12 hours, the same as Sessions::kAbsoluteMs. Secure is added only when
    // the service runs TLS.
    answer.headers.append({"Set-Cookie", QByteArray(kSessionCookie) + '=' + id +
                                             "; Path=/; Max-Age=43200; HttpOnly; SameSite=Strict" +
                                             (setup_.tls ? "; Secure" : "")});
    return answer;
}

} // namespace tarvik
