// SPDX-License-Identifier: GPL-3.0-or-later
// Keying by CAT command against a real rigctld: Hamlib's dummy rig with CAT keying, on a free
// port of 127.0.0.1, its PTT state asked over a connection of the test's own. A rigctld that is
// stopped stands for a rig that no longer answers; a forwarder of the test's own in front of
// it stands for a link that is cut or goes silent while keyed. Everything runs under a German
// locale where one can be made.

#include "ctl/ctl_run.h"
#include "ctl/ctl_seams.h"
#include "keyer_failures.h"
#include "platform/hamlib_keyer.h"
#include "platform/hamlib_rig.h"
#include "platform/numeric_locale.h"
#include "platform/release_retries.h"
#include "platform/testing/dummy_rigctld.h"
#include "platform/testing/loopback_forwarder.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "platform/testing/recording_sound_output.h"
#include "platform/testing/recording_transmitter_lock.h"
#include "player/player.h"
#include "station/station_keyer.h"
#include "working_folder.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <thread>

using namespace tarvik;

namespace {

const QString kMayBeKeyed = QStringLiteral("möglicherweise noch auf Senden");

// Makes de_DE.UTF-8 in folder with the C library's own tool, for this process only (LOCPATH),
// and takes it for every category; false when the tool or its sources are missing.
bool takeGermanLocale(const QTemporaryDir &folder) {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {"-i", "de_DE", "-f", "UTF-8", folder.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        return false;
    qputenv("LOCPATH", QFile::encodeName(folder.path()));
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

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
    void initTestCase();
    void keysUnderAGermanLocale();
    void keysAndReleasesTheRig();
    void linkLostWhileKeyed_data();
    void linkLostWhileKeyed();
    void ctlTellsAReleaseNotConfirmed_data();
    void ctlTellsAReleaseNotConfirmed();
    void catWithoutAModel_data();
    void catWithoutAModel();
    void ctlRefusesCatWithoutAModel();
    void missingDevice();
    void rigThatStopsAnsweringIsReleasedAndReported();
    void rigThatCannotBeReached();
    void rigSilentFromTheStart();
    void rigAnswersAroundTheReleaseLimit_data();
    void rigAnswersAroundTheReleaseLimit();
    void modelHamlibDoesNotKnow();

  private:
    testing::RecordingSerialPort port_;
    QTemporaryDir locales_;
    bool german_ = false;
};

// As the programs start: the user's locale, here a German one, but numbers in C.
void CatKeyingTest::initTestCase() {
    german_ = takeGermanLocale(locales_);
    useCNumericLocale();
}

void CatKeyingTest::keysUnderAGermanLocale() {
    if (!german_)
        QSKIP("de_DE.UTF-8 cannot be made here (localedef and the package locales are needed)");
    QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), QByteArray("de_DE.UTF-8"));
    QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
    testing::DummyRigctld rigctld;
    const auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
    KeyerFailures failed(*keyer);
    keyer->acquire();
    keyer->key();
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("1"), 3000);
    QCOMPARE(keyer->unkey(), std::nullopt);
    QCOMPARE(rigctld.ptt(), QByteArray("0"));
    keyer->release();
    QCOMPARE(failed.count(), 0);
}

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

void CatKeyingTest::rigAnswersAroundTheReleaseLimit_data() {
    QTest::addColumn<int>("answerAfter");
    const int limit = int(HamlibKeyer::kReleaseLimit.count());
    for (const int answerAfter : {0, limit - 100, limit - 10, limit, limit + 10, limit + 100})
        QTest::addRow("after %d ms", answerAfter) << answerAfter;
}

// Keyed, the rig stops answering and answers again while release() waits for it, before, at or
// after its limit: its thread ends on either side of the wait's end, the transmitter is released
// and the rig and its thread are deleted once (twice would abort under AddressSanitizer).
void CatKeyingTest::rigAnswersAroundTheReleaseLimit() {
    QFETCH(int, answerAfter);
    testing::DummyRigctld rigctld;
    const auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
    keyer->acquire();
    keyer->key();
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("1"), 3000);
    rigctld.stop();
    std::thread answering([&rigctld, answerAfter] {
        std::this_thread::sleep_for(std::chrono::milliseconds(answerAfter));
        rigctld.resume();
    });
    keyer->release();
    answering.join();
    QVERIFY(!keyer->isAcquired());
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("0"), 5000);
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

void CatKeyingTest::linkLostWhileKeyed_data() {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("restored");
    QTest::newRow("cut, back after 1.5 s") << false << true;
    QTest::newRow("silent, back after 1.5 s") << true << true;
    QTest::newRow("cut for good") << false << false;
}

// The link to a keyed rig is lost: the keyer tells it while keyed, once, as a release it could
// not confirm, and goes on trying to release after it is given back, reconnecting, until the
// rig confirms or the tries run out. What the rig itself says is asked at the end.
void CatKeyingTest::linkLostWhileKeyed() {
    QFETCH(bool, silent);
    QFETCH(bool, restored);
    ReleaseRetries &retries = ReleaseRetries::instance();
    testing::DummyRigctld rigctld;
    testing::LoopbackForwarder link(rigctld.port());
    auto keyer = makeStationKeyer(cat(2, link.address()), "COM1", port_);
    KeyerFailures failed(*keyer);
    keyer->acquire();
    keyer->key();
    QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("1"), 3000);
    // The watch asks the rig while keyed, and a rig that answers is not told of.
    QTest::qWait(4 * int(HamlibKeyer::kWatchInterval.count()));
    QCOMPARE(failed.count(), 0);

    if (silent)
        link.silence();
    else
        link.cut();
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    qInfo("the lost link was told after %lld ms", clock.elapsed());
    const Failure failure = failed.failures.first();
    QVERIFY2(failure.mayLeaveKeyed(), qPrintable(failure.reason()));
    QVERIFY2(failure.reason().startsWith(
                 QStringLiteral("CAT (Hamlib-Modell 2, %1): ").arg(link.address())) &&
                 failure.reason().contains(kMayBeKeyed),
             qPrintable(failure.reason()));
    QCOMPARE(keyer->unkey()->reason(), failure.reason());
    QVERIFY(retries.retrying());
    QCOMPARE(rigctld.ptt(), QByteArray("1"));

    if (restored)
        QTimer::singleShot(1500, [&link] { link.restore(); });
    clock.restart();
    keyer->release();
    QVERIFY2(clock.elapsed() < 500, "release() waits for the tries");
    retries.waitUntilSettled(QDeadlineTimer(30000));
    qInfo("the tries to release settled after %lld ms", clock.elapsed());
    QVERIFY(!retries.retrying());
    QCOMPARE(retries.mayBeKeyed(), !restored);
    QCOMPARE(rigctld.ptt(), restored ? QByteArray("0") : QByteArray("1"));
    QCOMPARE(failed.count(), 1);
    if (restored) {
        QVERIFY2(clock.elapsed() < HamlibRig::kKeepReleasing.count(), "tried on after success");
        return;
    }
    QVERIFY(clock.elapsed() >= HamlibRig::kKeepReleasing.count());

    // Told until a release is confirmed.
    link.restore();
    keyer = makeStationKeyer(cat(2, link.address()), "COM1", port_);
    keyer->acquire();
    const std::optional<Failure> release = keyer->unkey();
    // The message is built whether or not the release failed: never from an empty optional.
    QVERIFY2(!release, qPrintable(release ? release->reason() : QString()));
    QVERIFY(!retries.mayBeKeyed());
    QCOMPARE(rigctld.ptt(), QByteArray("0"));
}

void CatKeyingTest::ctlTellsAReleaseNotConfirmed_data() {
    QTest::addColumn<bool>("restored");
    QTest::addColumn<int>("status");
    QTest::newRow("link back: released late") << true << 1;
    QTest::newRow("link gone: may still be keyed") << false << 6;
}

// tarvik16-ctl play keys the rig, and its link is cut while the tones play: the sequence ends
// as failed with the transmitter's state told, and the program waits for the tries to release
// before it ends, with a status of its own while the rig may still be keyed.
void CatKeyingTest::ctlTellsAReleaseNotConfirmed() {
    QFETCH(bool, restored);
    QFETCH(int, status);
    testing::DummyRigctld rigctld;
    testing::LoopbackForwarder link(rigctld.port());
    WorkingFolder folder;
    folder.write("DTMF_CODE.INI",
                 "#\r\n1111\r\n2222\r\n3333\r\n4444\r\n5555\r\n6666\r\n0\r\n1\r\n1\r\n"
                 "COM1\r\n");
    testing::RecordingSerialPort linkPort;
    testing::RecordingSoundOutput sound;
    sound.held = true;
    testing::RecordingPrompts prompts;
    testing::RecordingTransmitterLock transmitter;
    CtlSeams seams{.linkPort = linkPort,
                   .pttPort = port_,
                   .sound = sound,
                   .transmitter = transmitter,
                   .prompts = prompts,
                   .output = [](const QByteArray &) {},
                   .workingFolder = folder.root()};
    bool keyed = false;
    QTimer::singleShot(0, [&] {
        sound.run();
        sound.play(sound.format.framesIn(Player::kKeyMargin));
        QTRY_COMPARE_WITH_TIMEOUT(rigctld.ptt(), QByteArray("1"), 3000);
        keyed = true;
        link.cut();
        if (restored)
            QTimer::singleShot(1500, [&link] { link.restore(); });
    });

    QCOMPARE(runCtl({"play", "--ptt-method", "cat", "--cat-model", "2", "--cat-port",
                     link.address(), "11"},
                    seams),
             status);
    QVERIFY(keyed);
    QCOMPARE(rigctld.ptt(), restored ? QByteArray("0") : QByteArray("1"));
    const QStringList critical = prompts.criticalTexts();
    QVERIFY2(!critical.isEmpty() && critical.first().contains(kMayBeKeyed),
             qPrintable(critical.join('\n')));
    if (restored) {
        QCOMPARE(critical.size(), 1);
        QCOMPARE(prompts.informationTexts(),
                 QStringList{"Die Freigabe des Senders ist beim erneuten Versuch bestätigt."});
    } else {
        QCOMPARE(critical.size(), 2);
        QVERIFY(critical.last().contains(QStringLiteral("auch nach weiteren Versuchen")));
        // The test's rig is released for the cases after it.
        auto keyer = makeStationKeyer(cat(2, rigctld.address()), "COM1", port_);
        keyer->acquire();
        QCOMPARE(keyer->unkey(), std::nullopt);
        QVERIFY(!ReleaseRetries::instance().mayBeKeyed());
    }
}

void CatKeyingTest::catWithoutAModel_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("driven"); // 0: refused
    QTest::newRow("rigctld by address") << 0 << "127.0.0.1:4532" << 2;
    QTest::newRow("rigctld by name") << 0 << "shack-pc:4532" << 2;
    QTest::newRow("serial device") << 0 << "/dev/ttyUSB0" << 0;
    QTest::newRow("no port") << 0 << "" << 0;
    QTest::newRow("no port number") << 0 << "shack-pc:" << 0;
    QTest::newRow("port number out of range") << 0 << "shack-pc:70000" << 0;
    QTest::newRow("chosen model") << 1035 << "/dev/ttyUSB0" << 1035;
    QTest::newRow("dummy rig, chosen") << 1 << "" << 1;
}

void CatKeyingTest::catWithoutAModel() {
    QFETCH(int, model);
    QFETCH(QString, port);
    QFETCH(int, driven);
    QCOMPARE(catModelFor(model, port).value_or(0), driven);
    if (driven != 0)
        return;
    const auto keyer = makeStationKeyer(cat(model, port), "COM1", port_);
    try {
        keyer->acquire();
        QFAIL("acquire() did not throw");
    } catch (const Failure &refusal) {
        QCOMPARE(refusal.number(), error::InvalidPropertyValue);
        QCOMPARE(refusal.reason(), missingCatModel(port).reason());
        QVERIFY2(refusal.reason().contains(QStringLiteral("kein Funkgerätemodell")),
                 qPrintable(refusal.reason()));
    }
    QVERIFY(!keyer->isAcquired());
}

// tarvik16-ctl refuses CAT without a model on a device before anything sounds.
void CatKeyingTest::ctlRefusesCatWithoutAModel() {
    WorkingFolder folder;
    folder.write("DTMF_CODE.INI",
                 "#\r\n1111\r\n2222\r\n3333\r\n4444\r\n5555\r\n6666\r\n0\r\n1\r\n1\r\n"
                 "COM1\r\n");
    testing::RecordingSerialPort linkPort;
    testing::RecordingSoundOutput sound;
    testing::RecordingPrompts prompts;
    testing::RecordingTransmitterLock transmitter;
    CtlSeams seams{.linkPort = linkPort,
                   .pttPort = port_,
                   .sound = sound,
                   .transmitter = transmitter,
                   .prompts = prompts,
                   .output = [](const QByteArray &) {},
                   .workingFolder = folder.root()};
    QCOMPARE(runCtl({"play", "--ptt-method", "cat", "--cat-port", "/dev/ttyUSB0", "11"}, seams), 5);
    QCOMPARE(sound.starts, 0);
    QCOMPARE(prompts.criticalTexts().size(), 1);
    QVERIFY2(prompts.criticalTexts().first().contains(missingCatModel("/dev/ttyUSB0").reason()),
             qPrintable(prompts.criticalTexts().first()));
}

// A rig on a serial device that is not there is told as missing, not as a rig that is silent.
void CatKeyingTest::missingDevice() {
    const auto keyer =
        makeStationKeyer(cat(1035, QStringLiteral("/nonexistent/ttyCAT")), "COM1", port_);
    KeyerFailures failed(*keyer);
    keyer->acquire();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 5000);
    const Failure failure = failed.failures.first();
    QCOMPARE(failure.number(), error::PortNotFound);
    QCOMPARE(failure.reason(),
             QStringLiteral("CAT (Hamlib-Modell 1035, /nonexistent/ttyCAT): Gerät "
                            "/nonexistent/ttyCAT: nicht vorhanden"));
    QVERIFY(!failure.mayLeaveKeyed());
    keyer->release();
}

QTEST_GUILESS_MAIN(CatKeyingTest)
#include "tst_cat_keying.moc"
