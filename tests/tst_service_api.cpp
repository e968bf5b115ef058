// SPDX-License-Identifier: GPL-3.0-or-later
// The service's answers without a network: who may do what (session, Origin, Host, role),
// guessing passwords, the sessions' lifetimes, a full queue and Stopp, and what the history
// hears. The station is a recording one; the clock is the test's.
#include "platform/password_hash.h"
#include "service/service_api.h"
#include "service/service_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tarvik;
using namespace Qt::StringLiterals;

namespace {

// Takes five commands waiting at most, as the panel's queue; records offers and stops.
class RecordingStation : public StationControl {
  public:
    // Returns Full once five commands are waiting. Each accepted offer is recorded as "code user
    // address" and queued with the code in both fields.
    Offer offer(const QString &code, const Requester &requester) override {
        if (view_.waiting.size() >= 5)
            return Offer::Full;
        offers.append(code + u' ' + requester.user + u' ' + requester.address);
        view_.waiting.append({code, code});
        return Offer::Accepted;
    }
    // Counts each stop and empties the queue, so offers are accepted again afterwards.
    void stop() override {
        ++stops;
        view_.waiting.clear();
    }
    StationView view() const override { return view_; }
    // No test here needs change notices, so the callback is dropped.
    void onChange(std::function<void()>) override {}

    QStringList offers;
    int stops = 0;
    StationView view_;
};

// The Origin and Host the fixture's service accepts for port 8016; the rows vary them to test
// refusals.
const QByteArray kOrigin = "http://127.0.0.1:8016";
const QByteArray kHost = "127.0.0.1:8016";

// The hashes are slow on purpose: made once for all cases.
const UserList &users() {
    // anna may operate (Bedienen), and gast may only watch (Zusehen). The static local builds both
    // hashes on the first call only.
    static const UserList list{{{u"anna"_s, Role::Bedienen, passwordHash("geheim-anna")},
                                {u"gast"_s, Role::Zusehen, passwordHash("geheim-gast")}}};
    return list;
}

// Holds one service whose station, history, clock and session tokens the test controls; now is in
// milliseconds and moves only when a test advances it.
struct Fixture {
    RecordingStation station;
    QStringList history;
    qint64 now = 1'000'000;
    // Counts tokens made, so each session identifier is distinct and predictable: the first is "1"
    // padded with zeros to 32 bytes.
    int tokens = 0;
    // The first brace group is the service's settings, with port 8016. The second wires the
    // station, users, history sink, clock, token maker and six output captions. The sink keeps the
    // text from the third tab-separated field on, which is what the history checks compare.
    ServiceCore core{
        {false, true, 8016, {}},
        {station, [] { return users(); },
         [this](const QString &line) { history.append(line.section(u'\t', 2)); },
         [this] { return now; },
         [this] { return QByteArray::number(++tokens).rightJustified(32, '0'); },
         [] { return OutputCaptions{u"Tor"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}; }}};

    // The defaults are an accepted origin, host and loopback address, so a test names only what it
    // varies.
    ServiceResponse send(const QByteArray &method, const QByteArray &path,
                         const QByteArray &body = {}, const QByteArray &cookie = {},
                         const QByteArray &origin = kOrigin, const QByteArray &host = kHost,
                         const QString &address = u"127.0.0.1"_s) {
        return core.handle({method, path, host, origin, cookie, body, address});
    }
    // Logs in; the cookie to send, or empty on failure.
    QByteArray login(const QString &name, const QString &password,
                     const QString &address = u"127.0.0.1"_s, const QByteArray &cookie = {}) {
        const QByteArray body =
            QJsonDocument(QJsonObject{{u"name"_s, name}, {u"passwort"_s, password}}).toJson();
        const ServiceResponse answer =
            send("POST", "/api/anmelden", body, cookie, kOrigin, kHost, address);
        // The status and any Retry-After are kept so the test can check them after a refused
        // login; lastRetry is cleared first so an old value is not read.
        lastStatus = answer.status;
        lastRetry = {};
        // The cookie is the Set-Cookie value up to the first ';', i.e. name=value without its
        // attributes. With no Set-Cookie, the result is empty.
        for (const auto &[name, value] : answer.headers) {
            if (name == "Set-Cookie")
                return value.left(value.indexOf(';'));
            if (name == "Retry-After")
                lastRetry = value;
        }
        return {};
    }
    int lastStatus = 0;
    QByteArray lastRetry;
};

// Returns the value of the first header with that name, or empty when there is none.
QByteArray header(const ServiceResponse &response, const QByteArray &name) {
    for (const auto &[key, value] : response.headers)
        if (key == name)
            return value;
    return {};
}

} // namespace

class ServiceApiTest : public QObject {
    Q_OBJECT

  private slots:
    void requestsAreAnsweredByWhoAsks_data();
    void requestsAreAnsweredByWhoAsks();
    void guessingIsStoppedByNameAndByAddress();
    void sessionsEndByTimeLogoutAndNewLogin();
    void aFullQueueRefusesAndStoppDropsItAll();
    void theStateNamesButtonsAndTheUserButNoCode();
    void cookiesAndNamesFromTheNetwork();
    void anotherLoopbackAddressIsItsOwnHost();
};

// Every request of the API by who sends it: without a session, from another origin or host,
// as `zusehen`, as `bedienen`.
void ServiceApiTest::requestsAreAnsweredByWhoAsks_data() {
    // Each row holds who sends, the method, the path, the body, and the HTTP status expected.
    QTest::addColumn<QString>("who");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    const QByteArray code = R"({"code":"11"})";
    QTest::newRow("page, no session")
        << u"none"_s << QByteArray("GET") << QByteArray("/") << QByteArray() << 200;
    QTest::newRow("script, no session")
        << u"none"_s << QByteArray("GET") << QByteArray("/app.js") << QByteArray() << 200;
    // Paths outside the served files answer 404 even with a session, including ones that try to
    // climb with "..".
    QTest::newRow("unknown path") << u"bedienen"_s << QByteArray("GET") << QByteArray("/etc/passwd")
                                  << QByteArray() << 404;
    QTest::newRow("dots in the path")
        << u"bedienen"_s << QByteArray("GET") << QByteArray("/../app.js") << QByteArray() << 404;
    QTest::newRow("state, no session")
        << u"none"_s << QByteArray("GET") << QByteArray("/api/zustand") << QByteArray() << 401;
    QTest::newRow("command, no session")
        << u"none"_s << QByteArray("POST") << QByteArray("/api/befehl") << code << 401;
    QTest::newRow("stop, no session")
        << u"none"_s << QByteArray("POST") << QByteArray("/api/stopp") << QByteArray() << 401;
    // "foreign" and "no origin" are logged in as anna, so their 403 comes from the Origin check,
    // not from the role.
    QTest::newRow("command, other origin")
        << u"foreign"_s << QByteArray("POST") << QByteArray("/api/befehl") << code << 403;
    QTest::newRow("command, no origin")
        << u"no origin"_s << QByteArray("POST") << QByteArray("/api/befehl") << code << 403;
    QTest::newRow("login, other origin")
        << u"foreign"_s << QByteArray("POST") << QByteArray("/api/anmelden")
        << QByteArray(R"({"name":"anna","passwort":"geheim-anna"})") << 403;
    // A Host the service does not accept gets 421 even for the page that needs no session.
    QTest::newRow("page under another host name")
        << u"rebound"_s << QByteArray("GET") << QByteArray("/") << QByteArray() << 421;
    QTest::newRow("command, zusehen")
        << u"zusehen"_s << QByteArray("POST") << QByteArray("/api/befehl") << code << 403;
    QTest::newRow("stop, zusehen")
        << u"zusehen"_s << QByteArray("POST") << QByteArray("/api/stopp") << QByteArray() << 403;
    QTest::newRow("state, zusehen")
        << u"zusehen"_s << QByteArray("GET") << QByteArray("/api/zustand") << QByteArray() << 200;
    QTest::newRow("command, bedienen")
        << u"bedienen"_s << QByteArray("POST") << QByteArray("/api/befehl") << code << 202;
    QTest::newRow("stop, bedienen")
        << u"bedienen"_s << QByteArray("POST") << QByteArray("/api/stopp") << QByteArray() << 200;
    QTest::newRow("command by GET")
        << u"bedienen"_s << QByteArray("GET") << QByteArray("/api/befehl") << QByteArray() << 405;
    QTest::newRow("not a code of the panel")
        << u"bedienen"_s << QByteArray("POST") << QByteArray("/api/befehl")
        << QByteArray(R"({"code":"*#"})") << 400;
    QTest::newRow("not JSON") << u"bedienen"_s << QByteArray("POST") << QByteArray("/api/befehl")
                              << QByteArray("code=11") << 400;
    // kMostBodyBytes + 1 spaces is one byte over the limit and gives 413 rather than a JSON error.
    QTest::newRow("body too large")
        << u"bedienen"_s << QByteArray("POST") << QByteArray("/api/befehl")
        << QByteArray(kMostBodyBytes + 1, ' ') << 413;
    QTest::newRow("login without password")
        << u"none"_s << QByteArray("POST") << QByteArray("/api/anmelden")
        << QByteArray(R"({"name":"anna"})") << 400;
}

void ServiceApiTest::requestsAreAnsweredByWhoAsks() {
    QFETCH(QString, who);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);

    // Each row gets a fresh fixture, so the queue, history and failed-login counts start empty.
    Fixture fixture;
    QByteArray cookie;
    if (who == "bedienen"_L1 || who == "foreign"_L1 || who == "no origin"_L1)
        cookie = fixture.login(u"anna"_s, u"geheim-anna"_s);
    if (who == "zusehen"_L1)
        cookie = fixture.login(u"gast"_s, u"geheim-gast"_s);
    // Only "foreign" and "no origin" change the Origin; all other senders use the accepted one.
    const QByteArray origin = who == "foreign"_L1     ? QByteArray("http://evil.example")
                              : who == "no origin"_L1 ? QByteArray()
                                                      : kOrigin;
    const QByteArray host = who == "rebound"_L1 ? QByteArray("evil.example:8016") : kHost;
    const ServiceResponse answer = fixture.send(method, path, body, cookie, origin, host);
    QCOMPARE(answer.status, status);
    // Only an accepted command reaches the station, only an allowed stop stops it.
    QCOMPARE(fixture.station.offers.size(), status == 202 ? 1 : 0);
    // A stop counts only for an allowed request to /api/stopp; refused stops must not reach the
    // station.
    QCOMPARE(fixture.station.stops, path == "/api/stopp" && status == 200 ? 1 : 0);
    // The recorded offer shows the code from the body, the session's user, not a name from the
    // body, and the request's address.
    if (status == 202)
        QCOMPARE(fixture.station.offers.first(), u"11 anna 127.0.0.1"_s);
}

void ServiceApiTest::guessingIsStoppedByNameAndByAddress() {
    Fixture fixture;
    // Five wrong passwords for anna from several addresses: the name is held.
    for (int i = 0; i < 5; ++i) {
        QVERIFY(fixture.login(u"anna"_s, u"falsch"_s, u"10.0.0.%1"_s.arg(i)).isEmpty());
        QCOMPARE(fixture.lastStatus, 401);
    }
    // The sixth attempt is held even with the right password from a fresh address, with
    // Retry-After 900 seconds (15 × 60).
    QVERIFY(fixture.login(u"anna"_s, u"geheim-anna"_s, u"10.0.0.9"_s).isEmpty());
    QCOMPARE(fixture.lastStatus, 429);
    QCOMPARE(fixture.lastRetry, QByteArray::number(15 * 60));
    // Another name from another address is not held.
    QVERIFY(!fixture.login(u"gast"_s, u"geheim-gast"_s, u"10.0.0.9"_s).isEmpty());
    // 14 minutes 59 seconds later, one second of the hold is left, so Retry-After is "1". One more
    // second and the right password logs in.
    fixture.now += 15 * 60 * 1000 - 1000;
    QVERIFY(fixture.login(u"anna"_s, u"geheim-anna"_s).isEmpty());
    QCOMPARE(fixture.lastStatus, 429);
    QCOMPARE(fixture.lastRetry, QByteArray("1"));
    fixture.now += 1000;
    QVERIFY(!fixture.login(u"anna"_s, u"geheim-anna"_s).isEmpty());

    // From one address, names that exist or not: the address is held, for every name.
    for (int i = 0; i < 5; ++i)
        fixture.login(u"niemand%1"_s.arg(i), u"falsch"_s, u"192.0.2.7"_s);
    QVERIFY(fixture.login(u"gast"_s, u"geheim-gast"_s, u"192.0.2.7"_s).isEmpty());
    QCOMPARE(fixture.lastStatus, 429);
    // An IPv6 machine counts as its /64 network: another address in it is held too.
    for (int i = 0; i < 5; ++i)
        fixture.login(u"x"_s, u"falsch"_s, u"2001:db8:1:2::%1"_s.arg(i + 1));
    // The five failing addresses and this one share their first 64 bits, so one count covers them
    // all.
    fixture.login(u"gast"_s, u"geheim-gast"_s, u"2001:db8:1:2:ffff::1"_s);
    QCOMPARE(fixture.lastStatus, 429);

    // The history records the outcome, name and address of each attempt. The loop below checks
    // that no password text ever reaches it.
    QVERIFY(fixture.history.contains(u"Anmeldung fehlgeschlagen\tniemand0\t192.0.2.7"_s));
    QVERIFY(
        fixture.history.contains(u"Anmeldung gesperrt (zu viele Fehlversuche)\tgast\t192.0.2.7"_s));
    QVERIFY(fixture.history.contains(u"angemeldet als zusehen\tgast\t10.0.0.9"_s));
    for (const QString &line : std::as_const(fixture.history))
        QVERIFY2(!line.contains(u"falsch"_s) && !line.contains(u"geheim"_s), qPrintable(line));
}

void ServiceApiTest::sessionsEndByTimeLogoutAndNewLogin() {
    Fixture fixture;
    // Returns the status of a state request sent with the given cookie.
    const auto state = [&](const QByteArray &cookie) {
        return fixture.send("GET", "/api/zustand", {}, cookie).status;
    };
    // Idle: 30 minutes unused end it; used just before, it lives on.
    QByteArray cookie = fixture.login(u"anna"_s, u"geheim-anna"_s);
    // Each use restarts the idle time. Two gaps of kIdleMs − 1 both pass, while a gap of exactly
    // kIdleMs ends the session.
    fixture.now += Sessions::kIdleMs - 1;
    QCOMPARE(state(cookie), 200);
    fixture.now += Sessions::kIdleMs - 1;
    QCOMPARE(state(cookie), 200);
    fixture.now += Sessions::kIdleMs;
    QCOMPARE(state(cookie), 401);
    // Absolute: 12 hours after the login, however busy.
    cookie = fixture.login(u"anna"_s, u"geheim-anna"_s);
    // Checks every 20 minutes keep the session from idling. Every check in the loop falls before
    // kAbsoluteMs has passed since the login, and the one after it falls at or beyond it.
    for (qint64 used = 0; used + 20 * 60 * 1000 < Sessions::kAbsoluteMs; used += 20 * 60 * 1000) {
        fixture.now += 20 * 60 * 1000;
        QCOMPARE(state(cookie), 200);
    }
    fixture.now += 20 * 60 * 1000;
    QCOMPARE(state(cookie), 401);
    // A login brings a new identifier and ends the one it came with.
    const QByteArray first = fixture.login(u"anna"_s, u"geheim-anna"_s);
    // The second login carries the first cookie, which must end the session that cookie named.
    const QByteArray second = fixture.login(u"anna"_s, u"geheim-anna"_s, u"127.0.0.1"_s, first);
    QVERIFY(first != second);
    QCOMPARE(state(first), 401);
    QCOMPARE(state(second), 200);
    // Logout ends it on the service, whatever the browser keeps.
    const ServiceResponse out = fixture.send("POST", "/api/abmelden", {}, second);
    QCOMPARE(out.status, 200);
    // Max-Age=0 asks the browser to drop the cookie; the next line checks that the service itself
    // no longer accepts it.
    QVERIFY(header(out, "Set-Cookie").contains("Max-Age=0"));
    QCOMPARE(state(second), 401);
}

void ServiceApiTest::aFullQueueRefusesAndStoppDropsItAll() {
    Fixture fixture;
    const QByteArray cookie = fixture.login(u"anna"_s, u"geheim-anna"_s);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fixture.send("POST", "/api/befehl", R"({"code":"21"})", cookie).status, 202);
    QCOMPARE(fixture.send("POST", "/api/befehl", R"({"code":"22"})", cookie).status, 409);
    QVERIFY(fixture.history.contains(u"abgelehnt: Warteschlange voll\tanna\t127.0.0.1"_s));
    QCOMPARE(fixture.send("POST", "/api/stopp", {}, cookie).status, 200);
    QCOMPARE(fixture.station.stops, 1);
    // Stop emptied the queue, so a command is accepted again.
    QCOMPARE(fixture.send("POST", "/api/befehl", R"({"code":"22"})", cookie).status, 202);
}

void ServiceApiTest::theStateNamesButtonsAndTheUserButNoCode() {
    Fixture fixture;
    // The station's view is set directly; the state answer must reflect it for a watching user.
    fixture.station.view_.keyed = true;
    fixture.station.view_.playing = NamedCommand{u"11"_s, u"Tor ein"_s};
    fixture.station.view_.lastOutcome = u"gespielt"_s;
    const QByteArray cookie = fixture.login(u"gast"_s, u"geheim-gast"_s);
    const ServiceResponse answer = fixture.send("GET", "/api/zustand", {}, cookie);
    QCOMPARE(answer.status, 200);
    const QJsonObject state = QJsonDocument::fromJson(answer.body).object();
    QCOMPARE(state[u"benutzer"_s].toObject()[u"name"_s].toString(), u"gast"_s);
    QCOMPARE(state[u"benutzer"_s].toObject()[u"rolle"_s].toString(), u"zusehen"_s);
    QCOMPARE(state[u"getastet"_s].toBool(), true);
    QCOMPARE(state[u"spielt"_s].toObject()[u"name"_s].toString(), u"Tor ein"_s);
    const QJsonArray groups = state[u"gruppen"_s].toArray();
    // OutputCaptions has six entries, and the answer has six groups; the first caption, "Tor",
    // labels the first group's buttons.
    QCOMPARE(groups.size(), 6);
    QCOMPARE(groups[0].toObject()[u"farbe"_s].toString(), u"#80ff80"_s);
    // Button.txt's caption on the first output's buttons; every button has its command code.
    const QJsonArray first = groups[0].toObject()[u"tasten"_s].toArray();
    QCOMPARE(first[0].toObject()[u"beschriftung"_s].toString(), u"Tor"_s);
    int buttons = 0;
    for (const QJsonValue &group : groups)
        for (const QJsonValue &button : group.toObject()[u"tasten"_s].toArray()) {
            ++buttons;
            // QJsonObject::keys returns sorted names, so each button object has exactly these two
            // fields and nothing more.
            QCOMPARE(button.toObject().keys(), (QStringList{u"beschriftung"_s, u"code"_s}));
        }
    QCOMPARE(buttons, 62);
}

void ServiceApiTest::cookiesAndNamesFromTheNetwork() {
    // The cookie name must match as a whole: "xtarvik16_sitzung" does not count.
    QCOMPARE(sessionIdIn("a=1; tarvik16_sitzung=abc; b=2"), QByteArray("abc"));
    QCOMPARE(sessionIdIn("xtarvik16_sitzung=abc"), QByteArray());
    // Tabs and line ends become '?', so a name cannot add fields or lines to the tab-separated
    // history.
    QCOMPARE(harmlessName(u"anna\tangemeldet\nx"_s), u"anna?angemeldet?x"_s);
    // Longer names are cut to 32 characters.
    QCOMPARE(harmlessName(QString(100, u'a')).size(), 32);
    QCOMPARE(guardAddress(u"192.0.2.1"_s), u"192.0.2.1"_s);
    // An IPv6 address is reduced to its /64 network, so all machines in it share one failed-login
    // count.
    QCOMPARE(guardAddress(u"2001:db8::1:2:3:4"_s), u"2001:db8::/64"_s);
    // The cookie a login sets.
    Fixture fixture;
    const QByteArray body = R"({"name":"anna","passwort":"geheim-anna"})";
    const ServiceResponse answer = fixture.send("POST", "/api/anmelden", body);
    const QByteArray cookie = header(answer, "Set-Cookie");
    QVERIFY(cookie.contains("HttpOnly"));
    QVERIFY(cookie.contains("SameSite=Strict"));
    QVERIFY(!cookie.contains("Secure")); // plain HTTP on loopback: a Secure cookie would not return
}

void ServiceApiTest::anotherLoopbackAddressIsItsOwnHost() {
    RecordingStation station;
    ServiceCore core({false, true, 8016, "127.0.0.2"},
                     {station, [] { return users(); }, [](const QString &) {}, [] { return 0; },
                      [] { return QByteArray(32, '1'); }, [] { return OutputCaptions{}; }});
    const auto page = [&](const QByteArray &host) {
        return core.handle({"GET", "/", host, {}, {}, {}, u"127.0.0.1"_s}).status;
    };
    QCOMPARE(page("127.0.0.2:8016"), 200);
    QCOMPARE(page("localhost:8016"), 200);
    QCOMPARE(page("127.0.0.2:8017"), 421);
    QCOMPARE(page("evil.example:8016"), 421);
}

QTEST_GUILESS_MAIN(ServiceApiTest)
#include "tst_service_api.moc"
