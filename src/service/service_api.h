// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The service's answers to the browser's requests, as plain values: who may do what, and how.

#include "panel/button_labels.h"
#include "service/login_guard.h"
#include "service/sessions.h"
#include "service/station_control.h"
#include "service/user_list.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace tarvik {

// A request as the network layer parsed it. Everything in it comes from the network.
struct ServiceRequest {
    QByteArray method;
    QByteArray path; // without the query
    QByteArray host;
    QByteArray origin; // empty when the browser sent none
    QByteArray cookie;
    QByteArray body;
    QString address; // the peer's address
};

struct ServiceResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // besides those every answer carries
};

// How the service listens: what the page's own origin is.
struct ServiceSetup {
    bool tls = false;
    bool loopback = true; // only loopback names may stand in Host
    quint16 port = 8016;
    // The listen address as a Host header names it ("127.0.0.2", "[::1]"): on loopback it is
    // taken besides 127.0.0.1, localhost and [::1].
    QByteArray listenHost;
};

// What the service reaches outside itself; the real ones in serve, recording ones in tests.
struct ServiceWorld {
    StationControl &station;
    std::function<UserList()> users;                  // the users' file as it is now
    std::function<void(const QString &line)> history; // one line of the history
    std::function<qint64()> clock;                    // milliseconds, only differences count
    std::function<QByteArray()> token;                // a new session identifier
    std::function<OutputCaptions()> captions; // the outputs' captions as the panel shows them
};

// The name of the session cookie.
inline constexpr char kSessionCookie[] = "tarvik16_sitzung";
// Bodies larger than this are refused: a login or a command is a few dozen bytes.
inline constexpr qsizetype kMostBodyBytes = 4096;

// The answers to the browser's requests:
//   GET  /, /app.js, /stil.css          the page, from the program's resources
//   POST /api/anmelden {"name","passwort"}  200 and a session cookie, 401, 429
//   POST /api/abmelden                   ends the session
//   GET  /api/zustand                    the state as JSON (stateJson)
//   POST /api/befehl {"code":"11"}       202; 409 when five wait
//   POST /api/stopp                      stops what plays, drops what waits
// A Host that is not the service's own gets 421 (a page that rebinds its name to loopback
// reaches nothing); every POST needs the page's own Origin (403); every /api/ request but the
// login needs a live session (401); `befehl` and `stopp` need the role `bedienen` (403).
// Logins, failed logins, turned-away tries and refusals go to the history with the name as
// typed (only its harmless characters) and the address; never a password.
class ServiceCore {
  public:
    ServiceCore(const ServiceSetup &setup, ServiceWorld world);

    ServiceResponse handle(const ServiceRequest &request);
    // The port the service listens on, once it does.
    void setPort(quint16 port) { setup_.port = port; }
    // The live feed's handshake: the session's user when the request may watch, checked as a
    // POST is (Host, Origin, session). `touch`: the request counts as a use of the session (the
    // handshake does, the feed's later looks do not).
    std::optional<SessionUser> admitFeed(const ServiceRequest &request, bool touch = true);
    // The state as `user` sees it.
    QByteArray state(const SessionUser &user) const;
    // The page's own origin, as browsers send it: "http://127.0.0.1:8016".
    bool ownOrigin(const QByteArray &origin, const QByteArray &host) const;

  private:
    ServiceResponse login(const ServiceRequest &request);
    ServiceResponse command(const ServiceRequest &request, const SessionUser &user);
    std::optional<SessionUser> session(const ServiceRequest &request, bool touch = true);
    bool ownHost(const QByteArray &host) const;
    void note(const QString &what, const QString &name, const QString &address);

    ServiceSetup setup_;
    ServiceWorld world_;
    Sessions sessions_;
    LoginGuard guard_;
    QByteArray unknownUserHash_; // checked for names that are no user's, so both take as long
};

// The session identifier in a Cookie header, or nothing.
QByteArray sessionIdIn(const QByteArray &cookieHeader);
// What of a name from the network may stand in the history: its letters, digits, '.', '_'
// and '-', at most 32, others as '?'.
QString harmlessName(const QString &name);
// The address by which failed logins are counted: an IPv6 address by its /64 network, which
// one machine usually has whole.
QString guardAddress(const QString &address);

} // namespace tarvik
