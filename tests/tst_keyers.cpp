// SPDX-License-Identifier: GPL-3.0-or-later
// The keyers as the player uses them: the keying line's level after every step, on a port that
// records it, and each failure where it comes and with the port given back.

#include "failure_of.h"
#include "keyer_failures.h"
#include "platform/qt_serial_port.h"
#include "platform/release_retries.h"
#include "platform/serial_line_keyer.h"
#include "platform/testing/recording_serial_port.h"
#include "pty_line.h"
#include "station/com_ports.h"
#include "station/station_keyer.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvik;
using tarvik::testing::RecordingSerialPort;

Q_DECLARE_METATYPE(tarvik::StationSettings::Keying)

namespace {

bool levelOf(const RecordingSerialPort &port, StationSettings::Keying keying) {
    return keying == StationSettings::Keying::Dtr ? port.dtrHigh() : port.rtsHigh();
}

StationSettings station(StationSettings::Keying keying, bool invert) {
    StationSettings settings;
    settings.keying = keying;
    settings.invert = invert;
    return settings;
}

StationSettings cm108(const QString &hidraw, int gpio) {
    StationSettings settings;
    settings.keying = StationSettings::Keying::Cm108;
    settings.hidraw = hidraw;
    settings.gpio = gpio;
    return settings;
}

// A FIFO standing in for /dev/hidrawN: the test reads what the keyer writes, report by report.
class FakeHidraw {
  public:
    FakeHidraw() : path_(folder_.filePath(QStringLiteral("hidraw0"))) {
        const QByteArray native = path_.toLocal8Bit();
        if (mkfifo(native.constData(), 0660) != 0)
            qFatal("no FIFO: %s", strerror(errno));
        // Opened for reading first, so that the keyer's opening for writing does not wait.
        reader_ = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
    }
    ~FakeHidraw() { unplug(); }

    const QString &path() const { return path_; }

    // What arrived since the last call, waiting up to timeoutMs for the first byte.
    QByteArray received(int timeoutMs = 1000) {
        QByteArray bytes;
        pollfd fd{reader_, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0)
            return bytes;
        char chunk[64];
        ssize_t n = 0;
        while ((n = ::read(reader_, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, n);
        return bytes;
    }

    // True when the writer has closed its end.
    bool writerClosed() {
        char byte = 0;
        return ::read(reader_, &byte, 1) == 0;
    }

    void unplug() {
        if (reader_ >= 0)
            ::close(reader_);
        reader_ = -1;
    }
    // A reader again, as a chip plugged in anew.
    void plugIn() {
        unplug();
        reader_ = ::open(path_.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    }

  private:
    QTemporaryDir folder_;
    QString path_;
    int reader_ = -1;
};

QByteArray report(int levels, int direction) {
    return QByteArray::fromRawData("\0\0", 2) + char(levels) + char(direction) + '\0';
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
    void vanishedWhileKeyedIsToldAtOnce_data();
    void vanishedWhileKeyedIsToldAtOnce();
    void cm108ReportsInOrder_data();
    void cm108ReportsInOrder();
    void cm108ChipUnplugged();
    void cm108PipeWithoutReader();
    void cm108DeviceRefused_data();
    void cm108DeviceRefused();
    void cm108WithoutTheRightToWrite();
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
    // The line was keyed: the transmitter may still be, and that is told once.
    QVERIFY2(atUnkey->mayLeaveKeyed() &&
                 atUnkey->reason().contains(QStringLiteral("möglicherweise noch auf Senden")),
             qPrintable(atUnkey->reason()));
    QVERIFY(ReleaseRetries::instance().mayBeKeyed());
    const std::optional<Failure> again = keyer->unkey();
    QVERIFY(again);
    QVERIFY(!again->mayLeaveKeyed());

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

void KeyersTest::vanishedWhileKeyedIsToldAtOnce_data() {
    QTest::addColumn<StationSettings::Keying>("keying");
    QTest::addColumn<bool>("invert");
    QTest::newRow("RTS") << StationSettings::Keying::Rts << false;
    QTest::newRow("DTR inverted") << StationSettings::Keying::Dtr << true;
    QTest::newRow("CM108") << StationSettings::Keying::Cm108 << false;
}

// A device unplugged in the middle of a sequence is told by failed() once, within a fraction of
// a second, not at the sequence's end; one that goes while not keyed waits for the next key().
// A serial port whose device vanished closes itself; the test closes the recording port.
void KeyersTest::vanishedWhileKeyedIsToldAtOnce() {
    QFETCH(StationSettings::Keying, keying);
    QFETCH(bool, invert);

    qputenv("TARVIK_COM1", "/dev/test-vanishing");
    for (const bool keyed : {true, false}) {
        FakeHidraw hidraw;
        RecordingSerialPort port;
        const StationSettings settings = keying == StationSettings::Keying::Cm108
                                             ? cm108(hidraw.path(), 3)
                                             : station(keying, invert);
        const auto keyer = makeStationKeyer(settings, QStringLiteral("COM1"), port);
        KeyerFailures failed(*keyer);
        keyer->acquire();
        keyer->key();
        if (!keyed)
            QCOMPARE(keyer->unkey(), std::nullopt);
        if (keying == StationSettings::Keying::Cm108)
            hidraw.unplug();
        else
            port.close();

        if (keyed) {
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 1000);
            const QString device = keying == StationSettings::Keying::Cm108
                                       ? hidraw.path()
                                       : QStringLiteral("/dev/test-vanishing");
            QCOMPARE(failed.failures.first().number(), keying == StationSettings::Keying::Cm108
                                                           ? error::DeviceIo
                                                           : error::PortNotOpen);
            QVERIFY2(failed.failures.first().reason().contains(device),
                     qPrintable(failed.failures.first().reason()));
        }
        QTest::qWait(300);
        QCOMPARE(failed.count(), keyed ? 1 : 0);
        keyer->release();
        QVERIFY(!keyer->isAcquired());
    }
}

void KeyersTest::cm108ReportsInOrder_data() {
    QTest::addColumn<int>("gpio");
    QTest::addColumn<int>("pin");
    QTest::newRow("GPIO 1") << 1 << 0x01;
    QTest::newRow("GPIO 3") << 3 << 0x04;
    QTest::newRow("GPIO 8") << 8 << 0x80;
}

// One report of exactly five bytes for each step, the pin released as soon as the device opens
// and again before it is closed.
void KeyersTest::cm108ReportsInOrder() {
    QFETCH(int, gpio);
    QFETCH(int, pin);
    FakeHidraw hidraw;
    const QByteArray released = report(0, pin);
    const QByteArray keyed = report(pin, pin);
    RecordingSerialPort port;
    const auto keyer = makeStationKeyer(cm108(hidraw.path(), gpio), "COM1", port);

    keyer->acquire();
    QVERIFY(keyer->isAcquired());
    QCOMPARE(hidraw.received(), released);
    keyer->acquire();
    keyer->key();
    QCOMPARE(hidraw.received(), keyed);
    QCOMPARE(keyer->unkey(), std::nullopt);
    QCOMPARE(hidraw.received(), released);
    keyer->key();
    QCOMPARE(keyer->unkey(), std::nullopt);
    QCOMPARE(keyer->unkey(), std::nullopt);
    QCOMPARE(hidraw.received(), keyed + released + released);
    keyer->key();
    keyer->release();
    QVERIFY(!keyer->isAcquired());
    QCOMPARE(hidraw.received(), keyed + released);
    QVERIFY(hidraw.writerClosed());
    QCOMPARE(keyer->unkey(), std::nullopt);
    QCOMPARE(port.opens, 0);
}

// A chip pulled while keyed (the pipe's reader ended): the next key() fails, every unkey()
// reports it, release() still gives the device back, and each report names the device. The
// pipe's SIGPIPE is left at its default, which ends the program: the keyer must not raise it.
// In the end the keyer holds no end of the pipe.
void KeyersTest::cm108ChipUnplugged() {
    QVERIFY(std::signal(SIGPIPE, SIG_DFL) != SIG_ERR);
    FakeHidraw hidraw;
    RecordingSerialPort port;
    const auto keyer = makeStationKeyer(cm108(hidraw.path(), 3), "COM1", port);
    keyer->acquire();
    keyer->key();
    hidraw.unplug();

    const Failure atKey = failureOf([&] { keyer->key(); });
    QCOMPARE(atKey.number(), error::DeviceIo);
    QVERIFY2(atKey.reason().startsWith(hidraw.path() + QStringLiteral(": GPIO 3 ")),
             qPrintable(atKey.reason()));
    const std::optional<Failure> atUnkey = keyer->unkey();
    QVERIFY(atUnkey);
    QCOMPARE(atUnkey->number(), error::DeviceIo);
    QVERIFY2(atUnkey->reason().contains(QStringLiteral("Verbindung unterbrochen")),
             qPrintable(atUnkey->reason()));
    QVERIFY(atUnkey->mayLeaveKeyed());
    keyer->release();
    QVERIFY(!keyer->isAcquired());
    hidraw.plugIn();
    QVERIFY(hidraw.writerClosed());
    sigset_t pending;
    QVERIFY(sigpending(&pending) == 0);
    QVERIFY(!sigismember(&pending, SIGPIPE));
}

// No program reads the pipe: the opening is refused at once as a device that is not there,
// never waits for a reader (an alarm ends the test if it does).
void KeyersTest::cm108PipeWithoutReader() {
    FakeHidraw hidraw;
    hidraw.unplug();
    RecordingSerialPort port;
    const auto keyer = makeStationKeyer(cm108(hidraw.path(), 3), "COM1", port);
    alarm(20);
    const Failure refusal = failureOf([&] { keyer->acquire(); });
    alarm(0);
    QCOMPARE(refusal.number(), error::FileNotFound);
    QVERIFY2(refusal.reason().startsWith(hidraw.path() + QStringLiteral(": Gerät nicht vorhanden")),
             qPrintable(refusal.reason()));
    QVERIFY(!keyer->isAcquired());
    hidraw.plugIn();
    QCOMPARE(hidraw.received(100), QByteArray());
}

void KeyersTest::cm108DeviceRefused_data() {
    QTest::addColumn<QString>("hidraw");
    QTest::addColumn<int>("gpio");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("reason");
    QTest::newRow("none chosen") << "" << 3 << error::InvalidPropertyValue
                                 << "Kein hidraw-Gerät der USB-Soundkarte gewählt";
    QTest::newRow("not plugged in") << "/dev/hidraw-test-missing" << 3 << error::FileNotFound
                                    << "/dev/hidraw-test-missing: Gerät nicht vorhanden";
    QTest::newRow("a file") << "FILE" << 3 << error::InvalidPropertyValue
                            << "FILE: kein hidraw-Gerät";
    QTest::newRow("/dev/null") << "/dev/null" << 3 << error::InvalidPropertyValue
                               << "/dev/null: kein hidraw-Gerät";
    QTest::newRow("a terminal") << "/dev/tty" << 3 << error::InvalidPropertyValue
                                << "/dev/tty: kein hidraw-Gerät";
    QTest::newRow("a folder") << "/dev" << 3 << error::InvalidPropertyValue
                              << "/dev: kein hidraw-Gerät";
    QTest::newRow("GPIO 0") << "/dev/null" << 0 << error::InvalidPropertyValue
                            << "/dev/null: GPIO 0 gibt es nicht";
    QTest::newRow("GPIO 9") << "/dev/null" << 9 << error::InvalidPropertyValue
                            << "/dev/null: GPIO 9 gibt es nicht";
}

void KeyersTest::cm108DeviceRefused() {
    QFETCH(QString, hidraw);
    QFETCH(int, gpio);
    QFETCH(int, number);
    QFETCH(QString, reason);
    // A path chosen wrongly leads to a file (or a disk): the report must not be written there.
    QTemporaryDir folder;
    const QByteArray content(64, 'x');
    if (hidraw == QLatin1String("FILE")) {
        hidraw = folder.filePath(QStringLiteral("notes"));
        QFile file(hidraw);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        reason.replace(QStringLiteral("FILE"), hidraw);
    }
    RecordingSerialPort port;
    const auto keyer = makeStationKeyer(cm108(hidraw, gpio), "COM1", port);
    const Failure refusal = failureOf([&] { keyer->acquire(); });
    QCOMPARE(refusal.number(), number);
    QVERIFY2(refusal.reason().startsWith(reason), qPrintable(refusal.reason()));
    QVERIFY(!keyer->isAcquired());
    QCOMPARE(failureOf([&] { keyer->key(); }).number(), error::PortNotOpen);
    if (QFileInfo(hidraw).isFile()) {
        QFile file(hidraw);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

// The device belongs to root's group, as a hidraw device does without the package's udev rule.
// Under root the opening happens in a child that has become nobody, since root may write
// anything.
void KeyersTest::cm108WithoutTheRightToWrite() {
    FakeHidraw hidraw;
    QVERIFY(chmod(QFileInfo(hidraw.path()).path().toLocal8Bit().constData(), 0755) == 0);
    int pipeEnds[2];
    QVERIFY(pipe(pipeEnds) == 0);
    const auto attempt = [&] {
        RecordingSerialPort port;
        const auto keyer = makeStationKeyer(cm108(hidraw.path(), 3), "COM1", port);
        const Failure refusal = failureOf([&] { keyer->acquire(); });
        const QByteArray text =
            QByteArray::number(refusal.number()) + ' ' + refusal.reason().toUtf8();
        (void)!::write(pipeEnds[1], text.constData(), size_t(text.size()));
    };
    if (geteuid() == 0) {
        const pid_t child = fork();
        if (child == 0) {
            if (setgid(65534) == 0 && setuid(65534) == 0)
                attempt();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    } else {
        attempt();
    }
    ::close(pipeEnds[1]);
    QByteArray text;
    char chunk[1024];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, n);
    ::close(pipeEnds[0]);
    const QString reason = QString::fromUtf8(text);

    QVERIFY2(reason.startsWith(QStringLiteral("%1 %2: keine Berechtigung zum Schreiben\n")
                                   .arg(error::PermissionDenied)
                                   .arg(hidraw.path())),
             qPrintable(reason));
    QVERIFY2(reason.contains(QStringLiteral("Gruppe plugdev")), qPrintable(reason));
    QVERIFY2(reason.contains(QStringLiteral("/lib/udev/rules.d/60-tarvik16-cmedia.rules")),
             qPrintable(reason));
    QVERIFY2(reason.contains(QStringLiteral("sudo usermod -aG plugdev")), qPrintable(reason));
}

QTEST_GUILESS_MAIN(KeyersTest)
#include "tst_keyers.moc"
