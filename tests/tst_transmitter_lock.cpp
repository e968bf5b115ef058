// SPDX-License-Identifier: GPL-3.0-or-later
// The transmitter's lock on a file of the test's own: one holder at a time, taken in the order
// asked, let go at once by a holder or waiter that is killed, and its file made for every user.

#include "platform/failure.h"
#include "platform/file_transmitter_lock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvik;

namespace {

QString heldBy(const QString &name, qint64 pid = QCoreApplication::applicationPid()) {
    return QStringLiteral("%1, PID %2").arg(name).arg(pid);
}

// A child process that asks for the lock (and with `take` takes it), tells the parent through a
// pipe, and then waits to be killed.
pid_t childThatAsks(const QString &path, bool take) {
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        FileTransmitterLock lock(QStringLiteral("Kind"), path);
        lock.ask();
        if (take && !lock.tryTake())
            _exit(1);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool told = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return told ? pid : -1;
}

} // namespace

class TransmitterLockTest : public QObject {
    Q_OBJECT

  private slots:
    void oneHolderAtATimeInTheOrderAsked();
    void oneWhoLeavesTheLineHoldsUpNobody();
    void aKilledProgramLetsGoAtOnce_data();
    void aKilledProgramLetsGoAtOnce();
    void theFileIsMadeForEveryUser();
    void aLockThatCannotBeOpenedIsReportedWithItsPath();
    void theVariableChoosesTheFile();

  private:
    QTemporaryDir folder_;
    QString path() const { return folder_.filePath(QStringLiteral("sender.lock")); }
};

// Two objects in one process are two holders, as two programs are. The third one asked after
// the second: when the first lets go, the second takes it, however often the third tries.
void TransmitterLockTest::oneHolderAtATimeInTheOrderAsked() {
    FileTransmitterLock panel(QStringLiteral("Bedienfeld"), path());
    FileTransmitterLock script(QStringLiteral("tarvik16-ctl play"), path());
    FileTransmitterLock service(QStringLiteral("Dienst"), path());

    panel.ask();
    QVERIFY(panel.tryTake());
    script.ask();
    service.ask();
    QVERIFY(!script.tryTake());
    QVERIFY(!service.tryTake());
    QCOMPARE(script.holder(), heldBy("Bedienfeld"));

    panel.release();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!service.tryTake());
    QVERIFY(script.tryTake());
    QVERIFY(!service.tryTake());
    QCOMPARE(service.holder(), heldBy("tarvik16-ctl play"));

    script.release();
    QVERIFY(service.tryTake());
    // The holder asks again for its next sequence: it waits behind nobody, but takes nothing
    // while another holds it.
    panel.ask();
    QVERIFY(!panel.tryTake());
    service.release();
    QVERIFY(panel.tryTake());
}

void TransmitterLockTest::oneWhoLeavesTheLineHoldsUpNobody() {
    FileTransmitterLock first(QStringLiteral("eins"), path());
    FileTransmitterLock leaving(QStringLiteral("zwei"), path());
    FileTransmitterLock last(QStringLiteral("drei"), path());
    first.ask();
    QVERIFY(first.tryTake());
    leaving.ask();
    last.ask();
    leaving.release();
    first.release();
    QVERIFY(last.tryTake());
}

void TransmitterLockTest::aKilledProgramLetsGoAtOnce_data() {
    QTest::addColumn<bool>("holding"); // the killed program held it; else it waited first

    QTest::newRow("holder killed") << true;
    QTest::newRow("waiter killed") << false;
}

void TransmitterLockTest::aKilledProgramLetsGoAtOnce() {
    QFETCH(bool, holding);
    FileTransmitterLock holder(QStringLiteral("Bedienfeld"), path());
    if (!holding) {
        holder.ask();
        QVERIFY(holder.tryTake());
    }
    const pid_t child = childThatAsks(path(), holding);
    QVERIFY(child > 0);
    FileTransmitterLock next(QStringLiteral("tarvik16-ctl play"), path());
    next.ask();
    QVERIFY(!next.tryTake());
    if (holding)
        QCOMPARE(next.holder(), heldBy("Kind", child));
    else
        holder.release();
    // The waiter that asked first still stands in the line.
    QVERIFY(!next.tryTake());

    QCOMPARE(kill(child, SIGKILL), 0);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(next.tryTake());
}

void TransmitterLockTest::theFileIsMadeForEveryUser() {
    const QString made = folder_.filePath(QStringLiteral("neu.lock"));
    const mode_t before = umask(022);
    FileTransmitterLock lock(QStringLiteral("Bedienfeld"), made);
    lock.ask();
    umask(before);
    struct stat status {};
    QCOMPARE(stat(QFile::encodeName(made).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0666));
    // Another program opens the file that is there.
    FileTransmitterLock other(QStringLiteral("tarvik16-ctl play"), made);
    other.ask();
    QVERIFY(lock.tryTake());
    QVERIFY(!other.tryTake());
}

void TransmitterLockTest::aLockThatCannotBeOpenedIsReportedWithItsPath() {
    FileTransmitterLock lock(QStringLiteral("Bedienfeld"),
                             folder_.filePath(QStringLiteral("fehlt/sender.lock")));
    try {
        lock.ask();
        QFAIL("asked without a lock");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), error::PathNotFound);
        QVERIFY2(failure.reason().startsWith(QStringLiteral("Sperre des Senders %1: ")
                                                 .arg(folder_.filePath("fehlt/sender.lock"))),
                 qPrintable(failure.reason()));
    }
}

void TransmitterLockTest::theVariableChoosesTheFile() {
    const QByteArray saved = qgetenv("TARVIK_SENDER_LOCK");
    qputenv("TARVIK_SENDER_LOCK", path().toLocal8Bit());
    QCOMPARE(transmitterLockPath(), path());
    qputenv("TARVIK_SENDER_LOCK", "");
    const QString machine = transmitterLockPath();
    qputenv("TARVIK_SENDER_LOCK", saved);
    QCOMPARE(machine, QFileInfo(QStringLiteral("/run/lock")).isDir()
                          ? QStringLiteral("/run/lock/tarvik16-sender.lock")
                          : QStringLiteral("/tmp/tarvik16-sender.lock"));
}

QTEST_GUILESS_MAIN(TransmitterLockTest)
#include "tst_transmitter_lock.moc"
