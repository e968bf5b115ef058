// The keyers as the player uses them: the keying line's level after every step, on a port that
// records it, and each failure where it comes and with the port given back.

#include "common/com_ports.h"
#include "common/station_keyer.h"
#include "platform/qt_serial_port.h"
#include "platform/serial_line_keyer.h"
#include "platform/testing/recording_serial_port.h"
#include "pty_line.h"

#include <QtTest>

#include <functional>

using namespace tarvik;
using tarvik::testing::RecordingSerialPort;

Q_DECLARE_METATYPE(tarvik::StationSettings::Keying)

namespace {

Failure failureOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const Failure &failure) {
        return failure;
    }
    return Failure(0, QStringLiteral("no failure"));
}

bool levelOf(const RecordingSerialPort &port, StationSettings::Keying keying) {
    return keying == StationSettings::Keying::Dtr ? port.dtrHigh() : port.rtsHigh();
}

StationSettings station(StationSettings::Keying keying, bool invert) {
    StationSettings settings;
    settings.keying = keying;
    settings.invert = invert;
    return settings;
}

} // namespace

class KeyersTest : public QObject {
    Q_OBJECT

  private slots:
    void serialLineAtEveryStep_data();
    void serialLineAtEveryStep();
    void lineFailures_data();
    void lineFailures();
    void portThatCannotOpenIsNotHeld();
    void destroyedKeyerReleasesTheTransmitter();
    void noKeyerLeavesThePortAlone();
    void pseudoTerminalHasNoModemLines();
};

void KeyersTest::serialLineAtEveryStep_data() {
    QTest::addColumn<StationSettings::Keying>("keying");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QString>("idle");
    QTest::addColumn<QString>("keyed");

    QTest::newRow("RTS") << StationSettings::Keying::Rts << false << "rts down"
                         << "rts up";
    QTest::newRow("DTR") << StationSettings::Keying::Dtr << false << "dtr down"
                         << "dtr up";
    QTest::newRow("RTS inverted") << StationSettings::Keying::Rts << true << "rts up"
                                  << "rts down";
    QTest::newRow("DTR inverted") << StationSettings::Keying::Dtr << true << "dtr up"
                                  << "dtr down";
}

// Acquired once, keyed twice, unkeyed twice in a row, released: the line is at its idle level
// from the moment the port opens to after it closes, and at its keyed level only while keyed.
void KeyersTest::serialLineAtEveryStep() {
    QFETCH(StationSettings::Keying, keying);
    QFETCH(bool, invert);
    QFETCH(QString, idle);
    QFETCH(QString, keyed);

    QStringList recorded;
    RecordingSerialPort port(&recorded);
    const auto keyer = makeStationKeyer(station(keying, invert), QStringLiteral("COM2"), port);

    QVERIFY(!keyer->isAcquired());
    keyer->acquire();
    QVERIFY(keyer->isAcquired());
    QVERIFY(port.isOpen());
    QCOMPARE(levelOf(port, keying), invert);
    keyer->acquire(); // held already: not opened again
    QCOMPARE(port.opens, 1);

    keyer->key();
    QCOMPARE(levelOf(port, keying), !invert);
    QCOMPARE(keyer->unkey(), std::nullopt);
    QCOMPARE(levelOf(port, keying), invert);

    keyer->key();
    QCOMPARE(levelOf(port, keying), !invert);
    QCOMPARE(keyer->unkey(), std::nullopt);
    QCOMPARE(keyer->unkey(), std::nullopt);
    QCOMPARE(levelOf(port, keying), invert);

    keyer->release();
    QVERIFY(!keyer->isAcquired());
    QVERIFY(!port.isOpen());
    QCOMPARE(levelOf(port, keying), invert);
    keyer->release();
    QCOMPARE(keyer->unkey(), std::nullopt);

    // Nothing but the keying line is touched, and the port opened without flow control.
    QCOMPARE(recorded, (QStringList{"open COM2 9600 none", idle, keyed, idle, keyed, idle, idle,
                                    idle, "close"}));
}

void KeyersTest::lineFailures_data() {
    QTest::addColumn<StationSettings::Keying>("keying");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<QString>("line");
    QTest::newRow("RTS") << StationSettings::Keying::Rts << false << "RTS";
    QTest::newRow("DTR inverted") << StationSettings::Keying::Dtr << true << "DTR";
}

// A line that cannot be set is found when the keyer is acquired, and the port is given back;
// a port that vanishes while held fails the next key() and every unkey(), and release() still
// gives it back. Every such failure names the line and the device to check.
void KeyersTest::lineFailures() {
    QFETCH(StationSettings::Keying, keying);
    QFETCH(bool, invert);
    QFETCH(QString, line);

    qputenv("TARVIK_COM1", "/dev/test-keying-line");
    const Failure refusal(error::DeviceIo, line + QStringLiteral(" lässt sich nicht setzen"));
    RecordingSerialPort port;
    auto &lineFailure = keying == StationSettings::Keying::Dtr ? port.dtrFailure : port.rtsFailure;
    const auto keyer = makeStationKeyer(station(keying, invert), QStringLiteral("COM1"), port);

    lineFailure = refusal;
    const Failure atStart = failureOf([&] { keyer->acquire(); });
    QCOMPARE(atStart.number(), error::DeviceIo);
    QVERIFY2(atStart.reason().startsWith(refusal.reason() + QLatin1Char('\n')),
             qPrintable(atStart.reason()));
    QVERIFY2(atStart.reason().contains(QStringLiteral("/dev/test-keying-line")) &&
                 atStart.reason().contains(QStringLiteral("Leitung ") + line),
             qPrintable(atStart.reason()));
    QVERIFY(!keyer->isAcquired());
    QVERIFY(!port.isOpen());

    lineFailure.reset();
    keyer->acquire();
    keyer->key();
    QCOMPARE(levelOf(port, keying), !invert);
    lineFailure = Failure(error::DeviceIo, QStringLiteral("Verbindung verloren"));
    const Failure atKey = failureOf([&] { keyer->key(); });
    QVERIFY2(atKey.reason().startsWith(QStringLiteral("Verbindung verloren\n")),
             qPrintable(atKey.reason()));
    const std::optional<Failure> atUnkey = keyer->unkey();
    QVERIFY(atUnkey);
    QVERIFY2(atUnkey->reason().startsWith(QStringLiteral("Verbindung verloren\n")),
             qPrintable(atUnkey->reason()));
    QVERIFY(keyer->unkey());

    keyer->release();
    QVERIFY(!keyer->isAcquired());
    QVERIFY(!port.isOpen());
}

void KeyersTest::portThatCannotOpenIsNotHeld() {
    QStringList recorded;
    RecordingSerialPort port(&recorded);
    port.openFailure = Failure(error::PortInUse, QStringLiteral("belegt"));
    const auto keyer = makeStationKeyer(station(StationSettings::Keying::Rts, false), "COM1", port);

    QCOMPARE(failureOf([&] { keyer->acquire(); }).number(), error::PortInUse);
    QVERIFY(!keyer->isAcquired());
    QCOMPARE(failureOf([&] { keyer->key(); }).number(), error::PortNotOpen);
    QCOMPARE(keyer->unkey(), std::nullopt);
    keyer->release();
    QCOMPARE(recorded, QStringList{"open COM1 9600 none failed"});
}

// However the program ends a keyer, a keyed transmitter is released and the port closed.
void KeyersTest::destroyedKeyerReleasesTheTransmitter() {
    RecordingSerialPort port;
    {
        const auto keyer =
            makeStationKeyer(station(StationSettings::Keying::Dtr, true), "COM1", port);
        keyer->acquire();
        keyer->key();
        QVERIFY(!port.dtrHigh());
    }
    QVERIFY(port.dtrHigh());
    QVERIFY(!port.isOpen());
}

// VOX: nothing is opened, every step succeeds.
void KeyersTest::noKeyerLeavesThePortAlone() {
    QStringList recorded;
    RecordingSerialPort port(&recorded);
    port.openFailure = Failure(error::PortNotFound);
    const auto keyer =
        makeStationKeyer(station(StationSettings::Keying::None, false), "COM1", port);
    keyer->acquire();
    QVERIFY(keyer->isAcquired());
    keyer->key();
    QCOMPARE(keyer->unkey(), std::nullopt);
    keyer->release();
    QVERIFY(!keyer->isAcquired());
    QVERIFY(recorded.isEmpty());
}

// A pseudo-terminal has no modem lines: Linux refuses to set RTS or DTR on it, so the levels
// cannot be read back here. What a real port adds to the recording one is that refusal: the
// keyer is not acquired, the report names the device, and the port is free again at once.
void KeyersTest::pseudoTerminalHasNoModemLines() {
    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    QtSerialPort port(comDevicePath);
    for (const auto keying : {StationSettings::Keying::Rts, StationSettings::Keying::Dtr}) {
        const auto keyer = makeStationKeyer(station(keying, true), "COM1", port);
        const Failure refusal = failureOf([&] { keyer->acquire(); });
        QCOMPARE(refusal.number(), error::DeviceIo);
        QVERIFY2(refusal.reason().startsWith(line.path() + QStringLiteral(": ")),
                 qPrintable(refusal.reason()));
        QVERIFY(!keyer->isAcquired());
        QVERIFY(!port.isOpen());
    }
    // Given back: another program (here a second port) may open it.
    QtSerialPort other(comDevicePath);
    other.open(QStringLiteral("COM1"), PortSettings::pttKeying());
    other.close();
}

QTEST_GUILESS_MAIN(KeyersTest)
#include "tst_keyers.moc"
