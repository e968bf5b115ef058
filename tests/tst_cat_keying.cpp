// Keying by CAT command against a real rigctld: Hamlib's dummy rig with CAT keying, on a free
// port of 127.0.0.1, its PTT state asked over a connection of the test's own. A rigctld that is
// stopped stands for a rig that no longer answers.

#include "common/station_keyer.h"
#include "keyer_failures.h"
#include "platform/testing/dummy_rigctld.h"
#include "platform/testing/recording_serial_port.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace tarvik;

namespace {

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
    testing::DummyRigctld rigctld;
    const auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
    KeyerFailures failed(*keyer);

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
    testing::DummyRigctld rigctld;
    const auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
    KeyerFailures failed(*keyer);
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
    const QString address = QStringLiteral("127.0.0.1:%1").arg(testing::freeLoopbackPort());
    const auto keyer = makeStationKeyer(cat(2, address), "COM1", port_);
    KeyerFailures failed(*keyer);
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
    testing::DummyRigctld rigctld;
    rigctld.stop();
    const auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
    KeyerFailures failed(*keyer);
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
