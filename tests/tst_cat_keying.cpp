// Keying by CAT command against a real rigctld: Hamlib's dummy rig with CAT keying, on a free
// port of 127.0.0.1, its PTT state asked over a connection of the test's own. A rigctld that is
// stopped stands for a rig that no longer answers.

#include "common/station_keyer.h"
#include "platform/testing/recording_serial_port.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarvik;

namespace {

// A port of 127.0.0.1 that nobody listens on right now.
int freePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// rigctld -m 1 -P RIG: the dummy rig, keyed by CAT command, served on a port of its own.
class Rigctld {
  public:
    Rigctld() : port_(freePort()) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("rigctld"),
                       {"-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", QString::number(port_)});
        if (!process_.waitForStarted())
            qFatal("rigctld does not start (scripts/setup installs libhamlib-utils)");
        QDeadlineTimer deadline(5000);
        while ((watcher_ = connectTo(port_)) < 0 && !deadline.hasExpired())
            QThread::msleep(20);
        if (watcher_ < 0)
            qFatal("rigctld does not listen on port %d", port_);
    }
    ~Rigctld() {
        resume();
        ::close(watcher_);
        process_.terminate();
        process_.waitForFinished();
    }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

    // "1" while the rig is keyed, "0" while not; asked over the test's own connection.
    QByteArray ptt() const {
        if (::write(watcher_, "t\n", 2) != 2)
            return "write failed";
        QByteArray answer;
        char byte = 0;
        pollfd fd{watcher_, POLLIN, 0};
        while (!answer.endsWith('\n') && poll(&fd, 1, 3000) > 0 && ::read(watcher_, &byte, 1) == 1)
            answer += byte;
        return answer.trimmed();
    }

    void stop() { kill(pid_t(process_.processId()), SIGSTOP); }
    void resume() { kill(pid_t(process_.processId()), SIGCONT); }

  private:
    int port_;
    QProcess process_;
    int watcher_ = -1;
};

// Every failure a keyer tells, in order.
class FailureLog {
  public:
    explicit FailureLog(Keyer &keyer) {
        QObject::connect(&keyer, &Keyer::failed,
                         [this](const Failure &failure) { failures.append(failure); });
    }
    qsizetype count() const { return failures.size(); }
    QList<Failure> failures;
};

StationSettings cat(int model, const QString &port) {
    StationSettings settings;
    settings.keying = StationSettings::Keying::Cat;
    settings.catModel = model;
    settings.catPort = port;
    return settings;
}

} // namespace

class CatKeyingTest : public QObject {
    Q_OBJECT

  private slots:
    void keysAndReleasesTheRig();
    void rigThatStopsAnsweringIsReleasedAndReported();
    void rigThatCannotBeReached();
    void rigSilentFromTheStart();
    void modelHamlibDoesNotKnow();

  private:
    testing::RecordingSerialPort port_;
};

void CatKeyingTest::keysAndReleasesTheRig() {
    Rigctld rigctld;
    const auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
    FailureLog failed(*keyer);

    keyer->acquire();
    QVERIFY(keyer->isAcquired());
    QCOMPARE(rigctld.ptt(), QByteArray("0"));
    keyer->key();
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("1"), 3000);
    QCOMPARE(keyer->unkey(), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("0"), 3000);
    QCOMPARE(keyer->unkey(), std::nullopt);

    // Released while keyed: the rig is unkeyed by the time release() returns.
    keyer->key();
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("1"), 3000);
    keyer->release();
    QVERIFY(!keyer->isAcquired());
    QCOMPARE(rigctld.ptt(), QByteArray("0"));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(port_.opens, 0);
}

// The rig stops answering while keyed and the player asks it to key again: key() returns at
// once, the failure comes within the limit, once, and the release that follows it reaches the
// rig as soon as it answers again.
void CatKeyingTest::rigThatStopsAnsweringIsReleasedAndReported() {
    Rigctld rigctld;
    const auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
    FailureLog failed(*keyer);
    keyer->acquire();
    keyer->key();
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("1"), 3000);
    QCOMPARE(keyer->unkey(), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("0"), 3000);

    rigctld.stop();
    QElapsedTimer clock;
    clock.start();
    keyer->key();
    const qint64 keyReturned = clock.elapsed();
    QCOMPARE(failed.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    qInfo("key() returned after %lld ms, failed() came after %lld ms", keyReturned,
          clock.elapsed());

    const Failure failure = failed.failures.first();
    QCOMPARE(failure.number(), error::ReplyTimeout);
    QVERIFY2(failure.reason().startsWith(
                 QStringLiteral("CAT (Hamlib-Modell 2, %1): ").arg(rigctld.address())),
             qPrintable(failure.reason()));
    QCOMPARE(keyer->unkey()->reason(), failure.reason());
    try {
        keyer->key();
        QFAIL("key() did not throw");
    } catch (const Failure &thrown) {
        QCOMPARE(thrown.reason(), failure.reason());
    }
    clock.restart();
    keyer->release();
    qInfo("release() of the silent rig returned after %lld ms", clock.elapsed());
    QVERIFY(!keyer->isAcquired());
    QTest::qWait(200);
    QCOMPARE(failed.count(), 1);

    rigctld.resume();
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("0"), 10000);
}

void CatKeyingTest::rigThatCannotBeReached() {
    const QString address = QStringLiteral("127.0.0.1:%1").arg(freePort());
    const auto keyer = makeStationKeyer(cat(2, address), "COM1", port_);
    FailureLog failed(*keyer);
    keyer->acquire();
    keyer->key();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    const Failure failure = failed.failures.first();
    QCOMPARE(failure.number(), error::DeviceIo);
    QVERIFY2(failure.reason().startsWith(
                 QStringLiteral("CAT (Hamlib-Modell 2, %1): Verbindung zum Funkgerät gescheitert")
                     .arg(address)),
             qPrintable(failure.reason()));
    QVERIFY(keyer->unkey());
    keyer->release();
    QCOMPARE(failed.count(), 1);
}

// A rig silent from the start keeps Hamlib waiting in its opening, beyond Hamlib's own timeout
// for one answer: the keyer's limit ends the wait, and the key() asked for meanwhile does not
// leave the rig keyed once it answers again.
void CatKeyingTest::rigSilentFromTheStart() {
    Rigctld rigctld;
    rigctld.stop();
    const auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
    FailureLog failed(*keyer);
    QElapsedTimer clock;
    clock.start();
    keyer->acquire();
    keyer->key();
    const qint64 returned = clock.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    qInfo("acquire() and key() returned after %lld ms, failed() came after %lld ms", returned,
          clock.elapsed());
    const Failure failure = failed.failures.first();
    QCOMPARE(failure.number(), error::ReplyTimeout);
    QCOMPARE(failure.reason(),
             QStringLiteral("CAT (Hamlib-Modell 2, %1): das Funkgerät antwortet nicht (2 s)")
                 .arg(rigctld.address()));
    QCOMPARE(keyer->unkey()->reason(), failure.reason());
    keyer->release();

    rigctld.resume();
    QTest::qWait(2000);
    QCOMPARE(rigctld.ptt(), QByteArray("0"));
    QCOMPARE(failed.count(), 1);
}

void CatKeyingTest::modelHamlibDoesNotKnow() {
    const auto keyer = makeStationKeyer(cat(999999, QStringLiteral("/dev/null")), "COM1", port_);
    try {
        keyer->acquire();
        QFAIL("acquire() did not throw");
    } catch (const Failure &refusal) {
        QCOMPARE(refusal.number(), error::InvalidPropertyValue);
        QVERIFY2(refusal.reason().contains(QStringLiteral("Modell 999999")),
                 qPrintable(refusal.reason()));
    }
    QVERIFY(!keyer->isAcquired());
}

QTEST_GUILESS_MAIN(CatKeyingTest)
#include "tst_cat_keying.moc"
