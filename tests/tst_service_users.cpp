// SPDX-License-Identifier: GPL-3.0-or-later
// The users of tarvik16-ctl serve: the list and its file (only the owner may read it, changes
// under a lock), the password hash, and `tarvik16-ctl user` with the password from a pipe.
#include "platform/password_hash.h"
#include "platform/secret_file.h"
#include "service/user_file.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace tarvik;
using namespace Qt::StringLiterals;

namespace {

// Result of one tarvik16-ctl run. If the process does not finish in time, status stays -1 and both
// outputs stay empty, so every status comparison below fails.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Starts tarvik16-ctl from the test binary's own directory and writes input to its standard input.
// With the default empty input, the command gets no password at all. Waits at most 60 seconds for
// it to finish.
Run ctl(const QStringList &arguments, const QByteArray &input = {}) {
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + u"/tarvik16-ctl"_s, arguments);
    process.write(input);
    // Closing the write channel ends the pipe. Without this, a command reading its password up to
    // a line end or end of input would hang until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

class ServiceUsersTest : public QObject {
    Q_OBJECT

  private slots:
    // Every test starts with no user file, so counts such as 1, 2 or 8 below do not depend on what
    // an earlier test stored.
    void init() { QFile::remove(userFile()); }

    void theHashMatchesOnlyItsPassword();
    void theFileKeepsWellFormedLinesOnly();
    void changesAreRefusedWithAReason_data();
    void changesAreRefusedWithAReason();
    void theFileIsTheOwnersOnly();
    void twoChangesAtOnceLoseNothing();
    void userCommandsFromAPipe();
};

void ServiceUsersTest::theHashMatchesOnlyItsPassword() {
    const QByteArray hash = passwordHash("richtig-1234");
    // The hash must be in argon2id's encoded form and must never carry the password's text.
    QVERIFY(hash.startsWith("$argon2id$"));
    QVERIFY(!hash.contains("richtig"));
    QVERIFY(passwordMatches(hash, "richtig-1234"));
    QVERIFY(!passwordMatches(hash, "richtig-1235"));
    QVERIFY(!passwordMatches(hash, ""));
    // A salt of its own each time.
    QVERIFY(passwordHash("richtig-1234") != hash);
    // An empty or malformed stored hash must match no password at all.
    QVERIFY(!passwordMatches("", "richtig-1234"));
    QVERIFY(!passwordMatches("$argon2id$kaputt", "richtig-1234"));
}

void ServiceUsersTest::theFileKeepsWellFormedLinesOnly() {
    // Of these seven lines only the first two survive. A repeated name keeps the first entry.
    // Dropped are an unknown role, a third field without the "$argon2id$" start, a name with a
    // blank, and a line with two fields only.
    const UserList list = parseUserList("anna\tbedienen\t$argon2id$v=19$a\n"
                                        "gast\tzusehen\t$argon2id$v=19$b\n"
                                        "anna\tzusehen\t$argon2id$v=19$c\n" // a second anna
                                        "bob\tchef\t$argon2id$v=19$d\n"     // no such role
                                        "eve\tbedienen\tklartext\n"         // no hash
                                        "b ob\tbedienen\t$argon2id$v=19$e\n"
                                        "kurz\tbedienen\n");
    QCOMPARE(list.users.size(), 2);
    QCOMPARE(list.users[0].name, u"anna"_s);
    QCOMPARE(list.users[0].role, Role::Bedienen);
    QCOMPARE(list.users[1].role, Role::Zusehen);
    // Writing and reading back gives the same two users. The written text is exactly the two
    // accepted lines, each ending in a newline.
    QCOMPARE(parseUserList(userListText(list)).users.size(), 2);
    QCOMPARE(userListText(list), QByteArray("anna\tbedienen\t$argon2id$v=19$a\n"
                                            "gast\tzusehen\t$argon2id$v=19$b\n"));
}

// Each row is a change that must be refused: "change" selects add, passwd or remove, and "name" is
// the user it aims at. The too-long name has 33 characters.
void ServiceUsersTest::changesAreRefusedWithAReason_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("name");
    QTest::newRow("name taken") << u"add"_s << u"anna"_s;
    QTest::newRow("empty name") << u"add"_s << QString();
    QTest::newRow("name with a blank") << u"add"_s << u"an na"_s;
    QTest::newRow("name with a tabulator") << u"add"_s << u"an\tna"_s;
    QTest::newRow("name too long") << u"add"_s << QString(33, u'a');
    QTest::newRow("passwd of nobody") << u"passwd"_s << u"bob"_s;
    QTest::newRow("remove nobody") << u"remove"_s << u"bob"_s;
}

void ServiceUsersTest::changesAreRefusedWithAReason() {
    QFETCH(QString, change);
    QFETCH(QString, name);
    // Only anna is in this list, so adding anna collides, while bob is missing for passwd and
    // remove.
    const UserList list{{{u"anna"_s, Role::Bedienen, "$argon2id$x"}}};
    // Every row must throw UserRefusal with a nonempty message. Reaching QFAIL means the change
    // went through. Any other exception type escapes the catch and fails the test.
    try {
        if (change == "add"_L1)
            withUser(list, {name, Role::Zusehen, "$argon2id$y"});
        else if (change == "passwd"_L1)
            withHash(list, name, "$argon2id$y");
        else
            withoutUser(list, name);
        QFAIL("not refused");
    } catch (const UserRefusal &refusal) {
        QVERIFY(!refusal.message().isEmpty());
    }
}

void ServiceUsersTest::theFileIsTheOwnersOnly() {
    // changeUsers hands the stored list to the function and writes back what it returns. Here that
    // creates the file with anna alone.
    changeUsers([](UserList list) {
        return withUser(std::move(list), {u"anna"_s, Role::Bedienen, "$argon2id$x"});
    });
    QVERIFY(!openToOthers(userFile()));
    // The mode must allow reading and writing by the owner and nothing for group or others.
    QCOMPARE(QFile::permissions(userFile()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // A refused change leaves the file as it was.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, changeUsers([](UserList list) {
                                 return withoutUser(std::move(list), u"bob"_s);
                             }));
    // The refusal propagates out of changeUsers and leaves the stored list at its single user.
    QCOMPARE(readUsers().users.size(), 1);
}

void ServiceUsersTest::twoChangesAtOnceLoseNothing() {
    // Each change reads, waits a moment and writes: without the lock most would be lost.
    std::vector<std::thread> changes;
    for (int i = 0; i < 8; ++i)
        changes.emplace_back([i] {
            changeUsers([i](UserList list) {
                // The sleep sits between the list being handed in and its changed copy being
                // returned, so the eight changes overlap in time.
                QThread::msleep(20);
                return withUser(std::move(list),
                                {u"user%1"_s.arg(i), Role::Zusehen, "$argon2id$x"});
            });
        });
    // Every thread is joined before reading, so all eight changes have finished.
    for (std::thread &change : changes)
        change.join();
    // The names user0 to user7 are all different, so none is refused as taken. Eight users
    // therefore means no change overwrote another.
    QCOMPARE(readUsers().users.size(), 8);
}

void ServiceUsersTest::userCommandsFromAPipe() {
    QCOMPARE(
        ctl({u"user"_s, u"add"_s, u"anna"_s, u"--role"_s, u"bedienen"_s}, "geheim-anna\n").status,
        0);
    QCOMPARE(
        ctl({u"user"_s, u"add"_s, u"gast"_s, u"--role"_s, u"zusehen"_s}, "geheim-gast\n").status,
        0);
    // list prints name and role, tab-separated, one user per line, with no hash, here in the order
    // the users were added.
    QCOMPARE(ctl({u"user"_s, u"list"_s}).out, QByteArray("anna\tbedienen\ngast\tzusehen\n"));
    // The stored hash matches the password without its trailing newline, so the newline from the
    // pipe is not part of the password.
    QVERIFY(passwordMatches(readUsers().find(u"anna"_s)->hash, "geheim-anna"));
    // If the file opens, the stored hash must not hold the password text. If it cannot be opened,
    // the check passes.
    QVERIFY(!QFile(userFile()).open(QIODevice::ReadOnly) ||
            !readUsers().find(u"anna"_s)->hash.contains("geheim"));

    // Refused: a name taken, a short password, no password, no role, an unknown role.
    Run run = ctl({u"user"_s, u"add"_s, u"anna"_s, u"--role"_s, u"zusehen"_s}, "anderes-pw\n");
    // A refused change gives status 1 and the reason on standard error.
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.contains("gibt es schon"));
    // A four-character password is refused. So is an empty pipe, which gives no password at all.
    QCOMPARE(ctl({u"user"_s, u"add"_s, u"bob"_s, u"--role"_s, u"zusehen"_s}, "kurz\n").status, 1);
    QCOMPARE(ctl({u"user"_s, u"add"_s, u"bob"_s, u"--role"_s, u"zusehen"_s}).status, 1);
    // A missing --role or an unknown role gives status 2 rather than 1.
    QCOMPARE(ctl({u"user"_s, u"add"_s, u"bob"_s}, "geheim-bob\n").status, 2);
    QCOMPARE(ctl({u"user"_s, u"add"_s, u"bob"_s, u"--role"_s, u"chef"_s}, "geheim-bob\n").status,
             2);
    // None of the refused adds left bob in the file.
    QVERIFY(!readUsers().find(u"bob"_s));

    // passwd replaces anna's hash with one of the new password from the pipe.
    QCOMPARE(ctl({u"user"_s, u"passwd"_s, u"anna"_s}, "neues-passwort\n").status, 0);
    QVERIFY(passwordMatches(readUsers().find(u"anna"_s)->hash, "neues-passwort"));
    QCOMPARE(ctl({u"user"_s, u"passwd"_s, u"bob"_s}, "neues-passwort\n").status, 1);
    // remove reads no password, so it runs with an empty pipe.
    QCOMPARE(ctl({u"user"_s, u"remove"_s, u"gast"_s}).status, 0);
    QCOMPARE(ctl({u"user"_s, u"list"_s}).out, QByteArray("anna\tbedienen\n"));
    // The file is still the owner's only after the commands rewrote it.
    QVERIFY(!openToOthers(userFile()));
}

QTEST_GUILESS_MAIN(ServiceUsersTest)
#include "tst_service_users.moc"
