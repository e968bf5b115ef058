// SPDX-License-Identifier: GPL-3.0-or-later
// The panel and the player on the real sound output, against the private sound server that
// real_sound.sh starts: whole sequences, a server that stops before or in the middle of a
// sequence, no server at all, Escape in the middle of a sequence, and quick clicks that wait
// their turn. PTT goes to a recording port, which keeps the order of RTS and reports; the keying
// port is held from the first keyed sequence on. Environment: PULSE_SERVER (the server),
// PULSE_PID (its process), and
// TARVIK_RECORDING (what the server plays, raw s16le mono at 22050 Hz) when something records
// the server; without it the same runs go on with nothing recording, as on most desktops, and
// what sounded is not decoded.
#include "panel/panel_player.h"
#include "panel/panel_window.h"
#include "platform/file_transmitter_lock.h"
#include "platform/system_sound_output.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "player/player.h"
#include "station/station_keyer.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// The panel as the program wires it, with the real sound output and PTT ticked.
struct Station {
    QStringList events;
    SystemSoundOutput sound;
    RecordingSerialPort port{&events};
    RecordingPrompts prompts{&events};
    FileTransmitterLock transmitter{QStringLiteral("Bedienfeld")};
    Player player{sound,
                  [this](const StationSettings &station, const QString &name) {
                      return makeStationKeyer(station, name, port);
                  },
                  transmitter};
    PanelWindow window{prompts};
    QSignalSpy finished{&player, &Player::finished};

    explicit Station(int pause) {
        connectPlayer(window, player, prompts);
        window.setStartCharacter(QStringLiteral("*"));
        window.setAccessCode(1, QStringLiteral("6272"));
        window.setPauseValue(pause);
        window.setPttValue(1);
        window.show();
    }
    QString sendText() const { return window.findChild<QLineEdit *>("codesend")->text(); }
    void click(const QString &name) const {
        QTest::mouseClick(window.findChild<QPushButton *>(name), Qt::LeftButton);
    }
};

bool recorded() {
    return !qEnvironmentVariableIsEmpty("TARVIK_RECORDING");
}

qint64 recordingSize() {
    if (!recorded())
        return 0;
    const qint64 size = QFileInfo(qEnvironmentVariable("TARVIK_RECORDING")).size();
    return size - size % 2;
}

// The DTMF characters multimon-ng hears in the recording from byte `from` on.
QString decodedSince(qint64 from) {
    QFile file(qEnvironmentVariable("TARVIK_RECORDING"));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return QStringLiteral("(no recording)");
    const QByteArray sound = file.read(recordingSize() - from);
    QProcess decoder;
    decoder.start(QStringLiteral("multimon-ng"), {"-q", "-c", "-a", "DTMF", "-t", "raw", "-"});
    decoder.write(sound);
    decoder.closeWriteChannel();
    decoder.waitForFinished(30000);
    QString decoded;
    for (const QByteArray &line : decoder.readAllStandardOutput().split('\n'))
        if (line.startsWith("DTMF: "))
            decoded += QString::fromLatin1(line.mid(6).trimmed());
    return decoded;
}

// Stops the sound server (SIGSTOP), and lets it go on (SIGCONT) on resume() or at the latest
// when it goes out of scope.
class ServerStop {
  public:
    ServerStop() : pid_(qEnvironmentVariableIntValue("PULSE_PID")) {
        stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
    }
    ~ServerStop() { resume(); }
    bool stopped() const { return stopped_; }
    void resume() {
        if (stopped_)
            ::kill(pid_, SIGCONT);
        stopped_ = false;
    }

  private:
    pid_t pid_;
    bool stopped_ = false;
};

// The failures of the sequence's end, as the window reported them.
QString reported(const RecordingPrompts &prompts) {
    return prompts.criticalTexts().join(QLatin1Char('|'));
}

} // namespace

class PanelOnAirTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void wholeSequencesSoundOneAfterTheOther();
    void noServerGivesOneReportWithTheTransmitterReleased();
    void escapeStopsTheToneAtOnceAndLeavesAPrefix();
    void stalledServerIsGivenUpWhileTheWindowLives();
    void serverStalledBeforeTheKeyingKeysNothing();
    void serverFrozenForAWhileFailsTheSequence();
    void quickClicksAllSoundInOrder();
    void thePanelAndAScriptTakeTurnsOnTheTransmitter_data();
    void thePanelAndAScriptTakeTurnsOnTheTransmitter();
};

void PanelOnAirTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("PULSE_PID"))
        QFAIL("run by tests/e2e/real_sound.sh, which starts the sound server");
    qInfo(recorded() ? "the sound server is recorded" : "nothing records the sound server");
}

// Commands one after the other, as an operator clicks them: each one sounds whole, with the
// transmitter keyed from before its first tone to after its last.
void PanelOnAirTest::wholeSequencesSoundOneAfterTheOther() {
    Station station(1);
    station.window.setHighspeedValue(1);
    for (int run = 0; run < 6; ++run) {
        const qint64 from = recordingSize();
        station.events.clear();
        station.click(QStringLiteral("Command1"));
        QVERIFY(station.finished.wait(20000));
        QCOMPARE(reported(station.prompts), QString());
        QCOMPARE(station.sendText(), QStringLiteral("*62721"));
        const QStringList keyed{"rts up", "rts down"};
        QCOMPARE(station.events,
                 (run == 0 ? QStringList{"open COM1 9600 none", "rts down"} + keyed : keyed));
        QVERIFY(!station.port.rtsHigh());
        if (recorded()) {
            QTest::qWait(300);
            QCOMPARE(decodedSince(from), QStringLiteral("*62721"));
        }
    }
}

void PanelOnAirTest::noServerGivesOneReportWithTheTransmitterReleased() {
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/tarvik-no-sound-server");
    Station station(1);
    station.click(QStringLiteral("Command1"));
    QVERIFY(station.finished.wait(20000));
    qputenv("PULSE_SERVER", server);

    QCOMPARE(station.events, (QStringList{"open COM1 9600 none", "rts down", "report"}));
    QCOMPARE(station.prompts.messages.size(), 1);
    qInfo("%s", qPrintable(station.prompts.messages.first().text));
}

void PanelOnAirTest::escapeStopsTheToneAtOnceAndLeavesAPrefix() {
    Station station(5);
    const qint64 from = recordingSize();
    station.click(QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(station.sendText().size() >= 3, 20000);

    QTest::keyClick(&station.window, Qt::Key_Escape);

    QCOMPARE(station.events.mid(station.events.size() - 2), (QStringList{"rts up", "rts down"}));
    QVERIFY(!station.player.isPlaying());
    QVERIFY(station.prompts.messages.isEmpty());
    QVERIFY(!station.port.rtsHigh());
    if (!recorded())
        return;
    // What the server still held when the sound was dropped reaches the recording.
    QTest::qWait(1000);
    const QString decoded = decodedSince(from);
    qInfo("shown %s, heard %s", qPrintable(station.sendText()), qPrintable(decoded));
    QVERIFY2(decoded.size() >= 2 && decoded.size() < 6, qPrintable(decoded));
    QCOMPARE(decoded, QStringLiteral("*62721").left(decoded.size()));
}

void PanelOnAirTest::stalledServerIsGivenUpWhileTheWindowLives() {
    Station station(10);
    station.click(QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(station.sendText().size() >= 2, 20000);
    QCOMPARE(station.events.last(), QStringLiteral("rts up"));

    // The window's event loop goes on while the server hangs: a timer keeps ticking.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    const ServerStop stop;
    QVERIFY(stop.stopped());
    QElapsedTimer clock;
    clock.start();

    // A second without progress: far less than this.
    QVERIFY(station.finished.wait(20000));
    qInfo("given up after %lld ms, %d ticks meanwhile", clock.elapsed(), ticks);
    QVERIFY(ticks >= 10);
    QCOMPARE(station.events.mid(station.events.size() - 3),
             (QStringList{"rts up", "rts down", "report"}));
    QCOMPARE(station.prompts.messages.size(), 1);
    QVERIFY(!station.port.rtsHigh());
}

// A server that stands still before the first tone: the sequence is given up with one report,
// and the transmitter is never keyed.
void PanelOnAirTest::serverStalledBeforeTheKeyingKeysNothing() {
    Station station(1);
    ServerStop stop;
    QVERIFY(stop.stopped());
    QElapsedTimer clock;
    clock.start();
    station.click(QStringLiteral("Command1"));
    QVERIFY(station.finished.wait(20000));
    qInfo("reported %lld ms after the click: %s", clock.elapsed(),
          qPrintable(reported(station.prompts)));
    stop.resume();

    QCOMPARE(station.events, (QStringList{"open COM1 9600 none", "rts down", "report"}));
    QCOMPARE(station.prompts.messages.size(), 1);
    QVERIFY(!station.port.rtsHigh());
    QCOMPARE(station.sendText(), QString());
}

// A server that stands still for three seconds in the middle of a short sequence and then goes
// on: the sequence has not sounded as it should (the rest would come unkeyed, late), so it
// fails while the server stands still, with the transmitter released and one report.
void PanelOnAirTest::serverFrozenForAWhileFailsTheSequence() {
    Station station(1);
    station.window.setHighspeedValue(1);
    station.click(QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(station.sendText().size() >= 2, 20000);
    QCOMPARE(station.events.last(), QStringLiteral("rts up"));

    ServerStop stop;
    QVERIFY(stop.stopped());
    QTimer::singleShot(3000, [&] { stop.resume(); });
    QVERIFY(station.finished.wait(20000));
    stop.resume();

    qInfo("shown %s; %s", qPrintable(station.sendText()), qPrintable(reported(station.prompts)));
    QCOMPARE(station.events.mid(station.events.size() - 3),
             (QStringList{"rts up", "rts down", "report"}));
    QCOMPARE(station.prompts.messages.size(), 1);
    QVERIFY2(reported(station.prompts).contains(QStringLiteral("kein Fortschritt")),
             qPrintable(reported(station.prompts)));
    QVERIFY(!station.port.rtsHigh());
    // The server is well again: the next command sounds whole.
    station.events.clear();
    station.prompts.messages.clear();
    station.click(QStringLiteral("Command1"));
    QVERIFY(station.finished.wait(20000));
    QCOMPARE(reported(station.prompts), QString());
    QCOMPARE(station.sendText(), QStringLiteral("*62721"));
}

// Three commands clicked in quick succession, as an operator does: the second and third wait
// their turn, and all three sound whole, in the order clicked, each keyed on its own.
void PanelOnAirTest::quickClicksAllSoundInOrder() {
    Station station(1);
    station.window.setHighspeedValue(1);
    const qint64 from = recordingSize();
    QSignalSpy texts(station.window.findChild<QLineEdit *>("codesend"), &QLineEdit::textChanged);
    for (const char *button : {"Command1", "Command12", "Command13"})
        station.click(QString::fromLatin1(button));
    QTRY_COMPARE_WITH_TIMEOUT(station.finished.size(), 3, 30000);
    // What `codesend` held before each sequence cleared it, and at the end.
    QStringList shown;
    QString last;
    for (const QList<QVariant> &text : std::as_const(texts)) {
        if (text.first().toString().isEmpty() && !last.isEmpty())
            shown.append(last);
        last = text.first().toString();
    }
    shown.append(last);

    QCOMPARE(reported(station.prompts), QString());
    QCOMPARE(shown, (QStringList{"*62721", "*62724", "*62725"}));
    QCOMPARE(station.events.filter(QStringLiteral("rts up")).size(), 3);
    QCOMPARE(station.events.filter(QStringLiteral("rts down")).size(), 4);
    QVERIFY(!station.port.rtsHigh());
    if (!recorded())
        return;
    QTest::qWait(300);
    QCOMPARE(decodedSince(from), QStringLiteral("*62721*62724*62725"));
}

void PanelOnAirTest::thePanelAndAScriptTakeTurnsOnTheTransmitter_data() {
    QTest::addColumn<bool>("panelFirst");
    QTest::newRow("the script first") << false;
    QTest::newRow("the panel first") << true;
}

// tarvik16-ctl play as another program beside the panel, on the same transmitter: whichever comes
// second waits, says for whom, and then sounds whole after the first.
void PanelOnAirTest::thePanelAndAScriptTakeTurnsOnTheTransmitter() {
    QFETCH(bool, panelFirst);
    Station station(1);
    const qint64 from = recordingSize();
    QTemporaryDir work; // no DTMF_CODE.INI: the fallback codes, so "40" is *62770
    QProcess script;
    script.setWorkingDirectory(work.path());
    const auto startScript = [&] {
        script.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvik16-ctl"),
                     {"play", "--pause", "1", "40"});
        QVERIFY(script.waitForStarted());
    };
    if (panelFirst) {
        station.click(QStringLiteral("Command1"));
        startScript();
    } else {
        startScript();
        // The script has the transmitter once its name stands in the lock's file.
        const QString holder = QStringLiteral("tarvik16-ctl play, PID %1").arg(script.processId());
        const auto scriptHolds = [&holder] {
            QFile lock(transmitterLockPath());
            return lock.open(QIODevice::ReadOnly) &&
                   QString::fromUtf8(lock.readAll()).contains(holder);
        };
        QTRY_VERIFY_WITH_TIMEOUT(scriptHolds(), 10000);
        station.click(QStringLiteral("Command1"));
        const auto *line = station.window.findChild<QLabel *>(QStringLiteral("wartet"));
        QCOMPARE(line->accessibleName(),
                 QStringLiteral("Wartet (1) auf den Sender (%1): Output 1ein").arg(holder));
    }
    QVERIFY(station.finished.wait(20000));
    // Ended already while the panel's sequence played, when the script came first.
    QVERIFY(script.state() == QProcess::NotRunning || script.waitForFinished(20000));

    QCOMPARE(reported(station.prompts), QString());
    QCOMPARE(station.sendText(), QStringLiteral("*62721"));
    QCOMPARE(script.exitCode(), 0);
    QCOMPARE(script.readAllStandardOutput(), QByteArray("*62770\n"));
    const QByteArray said = script.readAllStandardError();
    if (panelFirst)
        QCOMPARE(said, QStringLiteral("wartet auf den Sender: Bedienfeld, PID %1\n")
                           .arg(QCoreApplication::applicationPid())
                           .toUtf8());
    if (!recorded())
        return;
    QTest::qWait(300);
    QCOMPARE(decodedSince(from),
             panelFirst ? QStringLiteral("*62721*62770") : QStringLiteral("*62770*62721"));
}

QTEST_MAIN(PanelOnAirTest)
#include "panel_on_air.moc"
