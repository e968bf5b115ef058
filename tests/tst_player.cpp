#include "pty_line.h"
#include "sound_pieces.h"

#include "common/com_ports.h"
#include "panel/player.h"
#include "platform/failure.h"
#include "platform/qt_serial_port.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "platform/testing/recording_sound_output.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;
using FailAt = RecordingSoundOutput::FailAt;

namespace {

// The panel's controls as plain values; every change of `codesend` and every repaint goes
// into the shared event log.
class FakeControls : public PlayerControls {
  public:
    explicit FakeControls(QStringList &events) : events_(events) {
        entries_.startCharacter = QStringLiteral("*");
        entries_.accessCodes = {QStringLiteral("0"), QStringLiteral("1111"),
                                QString(),           QString(),
                                QString(),           QString()};
    }

    bool pttTicked() const override { return ptt; }
    QString portText() const override { return port; }
    bool highspeedTicked() const override { return highspeed; }
    int pauseValue() const override { return pause; }
    PanelEntries entries() const override { return entries_; }
    QString sendText() const override { return codesend; }
    void setSendText(const QString &text) override {
        codesend = text;
        events_.append(QStringLiteral("codesend ") + text);
    }
    void repaint() override { events_.append(QStringLiteral("repaint")); }

    void setStart(const QString &start) { entries_.startCharacter = start; }

    bool ptt = false;
    QString port = QStringLiteral("COM1");
    bool highspeed = false;
    int pause = 1;
    QString codesend = QStringLiteral("old");

  private:
    QStringList &events_;
    PanelEntries entries_;
};

// One player with all seams sharing one event log.
struct Rig {
    QStringList events;
    RecordingSoundOutput sound{&events};
    RecordingSerialPort port{&events};
    RecordingPrompts prompts{&events};
    FakeControls controls{events};
    Player player{sound, port, prompts};
    QSignalSpy finished{&player, &Player::finished};

    void play(const QString &code = QStringLiteral("11")) { player.waveausgabe(code, controls); }
    bool waitForEnd() {
        return finished.count() == 1 || (finished.wait(10000) && finished.count() == 1);
    }
    // The events that are not the display's.
    QStringList seams() const {
        QStringList kept;
        for (const QString &e : events)
            if (!e.startsWith(QLatin1String("codesend")) && e != QLatin1String("repaint"))
                kept.append(e);
        return kept;
    }
    QStringList pieces() const { return soundPieces(sound.written); }
};

const QString kModule = QStringLiteral("Fehler im Modul WAVE-Ausgabe");
const QString kLead = QStringLiteral("silence 149.9 ms");
const QString kGap1 = QStringLiteral("silence 40.0 ms");

// "*01" at pause 1 with normal tones: lead, then each tone with its gap.
const QStringList kStar01 = {kLead, "115", kGap1, "110", kGap1, "101", kGap1};
const qint64 kStar01Frames = 1653 + 3 * (2756 + 441);

QStringList keyedStart(const QString &port = QStringLiteral("COM1")) {
    return {QStringLiteral("open %1 9600 none").arg(port),
            "sound start 11025 Hz, wake 100 ms",
            "sound running",
            "rts up",
            QStringLiteral("sound write %1").arg(kStar01Frames),
            "sound finish"};
}

} // namespace

class PlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void keyedRunInOrder_data();
    void keyedRunInOrder();
    void withoutPttNoPortIsTouched();
    void gapsAreExactSilenceOfFortyMillisecondsAStep_data();
    void gapsAreExactSilenceOfFortyMillisecondsAStep();
    void eachCharacterShowsAsItsToneStarts();
    void firstFailureReleasesTheTransmitterThenReportsOnceAndEnds_data();
    void firstFailureReleasesTheTransmitterThenReportsOnceAndEnds();
    void transmitterThatCannotBeKeyedIsReportedOnceAndTheTonesPlay_data();
    void transmitterThatCannotBeKeyedIsReportedOnceAndTheTonesPlay();
    void keyingOnARealLineWithoutModemLinesNamesRts();
    void stopEndsAtOnceWithoutReport_data();
    void stopEndsAtOnceWithoutReport();
    void nothingStartsASecondSequence();
    void destroyingThePlayerReleasesTheTransmitter();
};

void PlayerTest::keyedRunInOrder_data() {
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("keyedPort");

    QTest::newRow("COM1") << "COM1"
                          << "COM1";
    QTest::newRow("COM2") << "COM2"
                          << "COM2";
    QTest::newRow("empty") << ""
                           << "COM2";
    QTest::newRow("lower case") << "com1"
                                << "COM2";
    QTest::newRow("trailing blank") << "COM1 "
                                    << "COM2";
    QTest::newRow("other port") << "COM3"
                                << "COM2";
}

void PlayerTest::keyedRunInOrder() {
    QFETCH(QString, portText);
    QFETCH(QString, keyedPort);
    Rig rig;
    rig.controls.ptt = true;
    rig.controls.port = portText;

    rig.play();
    QVERIFY(rig.player.isPlaying());
    QVERIFY(rig.waitForEnd());

    // The stream runs before RTS rises; RTS falls only once the stream has drained.
    QCOMPARE(rig.seams(),
             keyedStart(keyedPort) + QStringList({"sound drained", "rts down", "close"}));
    QCOMPARE(rig.pieces(), kStar01);
    QCOMPARE(rig.controls.codesend, QStringLiteral("*01"));
    QVERIFY(rig.prompts.messages.isEmpty());
    QVERIFY(!rig.port.isOpen());
    QVERIFY(!rig.player.isPlaying());
}

void PlayerTest::withoutPttNoPortIsTouched() {
    Rig rig;
    rig.play();
    QVERIFY(rig.waitForEnd());

    QCOMPARE(rig.seams(), (QStringList{"sound start 11025 Hz, wake 100 ms", "sound running",
                                       QStringLiteral("sound write %1").arg(kStar01Frames),
                                       "sound finish", "sound drained"}));
    QCOMPARE(rig.pieces(), kStar01);
    QCOMPARE(rig.port.opens, 0);
    QVERIFY(rig.prompts.messages.isEmpty());
}

void PlayerTest::gapsAreExactSilenceOfFortyMillisecondsAStep_data() {
    QTest::addColumn<bool>("highspeed");
    QTest::addColumn<int>("pause");
    QTest::addColumn<QStringList>("tones");
    QTest::addColumn<QString>("gap");

    // "22" sends "*", the code 1111, "2": four repeated digits, each a tone of its own.
    QTest::newRow("normal, pause 1")
        << false << 1 << QStringList{"115", "101", "101", "101", "101", "102"} << "silence 40.0 ms";
    QTest::newRow("Highspeed, pause 1")
        << true << 1 << QStringList{"215", "201", "201", "201", "201", "202"} << "silence 40.0 ms";
    QTest::newRow("normal, pause 10")
        << false << 10 << QStringList{"115", "101", "101", "101", "101", "102"}
        << "silence 400.0 ms";
    QTest::newRow("Highspeed, pause 7")
        << true << 7 << QStringList{"215", "201", "201", "201", "201", "202"} << "silence 280.0 ms";
}

void PlayerTest::gapsAreExactSilenceOfFortyMillisecondsAStep() {
    QFETCH(bool, highspeed);
    QFETCH(int, pause);
    QFETCH(QStringList, tones);
    QFETCH(QString, gap);
    Rig rig;
    rig.controls.highspeed = highspeed;
    rig.controls.pause = pause;

    rig.play(QStringLiteral("22"));
    QVERIFY(rig.waitForEnd());

    QStringList expected{kLead};
    for (const QString &tone : tones)
        expected << tone << gap;
    QCOMPARE(rig.pieces(), expected);
    QCOMPARE(rig.controls.codesend, QStringLiteral("*11112"));
}

void PlayerTest::eachCharacterShowsAsItsToneStarts() {
    Rig rig;
    rig.sound.held = true;
    rig.play();
    QCOMPARE(rig.controls.codesend, QString());

    rig.sound.run();
    const qint64 lead = 1653;
    const qint64 step = 2756 + 441;
    const QList<std::pair<qint64, QString>> shown = {{lead - 1, ""},
                                                     {lead, "*"},
                                                     {lead + step - 1, "*"},
                                                     {lead + step, "*0"},
                                                     {lead + 2 * step, "*01"}};
    for (const auto &[frames, text] : shown) {
        rig.sound.play(frames);
        QCOMPARE(rig.controls.codesend, text);
    }
    QVERIFY(rig.player.isPlaying());
    rig.sound.drain();
    QCOMPARE(rig.finished.count(), 1);
    // Each new character is shown and at once repainted.
    QCOMPARE(rig.events.filter(QStringLiteral("codesend *")),
             (QStringList{"codesend *", "codesend *0", "codesend *01"}));
    QCOMPARE(rig.events.count(QStringLiteral("repaint")), 3);
}

void PlayerTest::firstFailureReleasesTheTransmitterThenReportsOnceAndEnds_data() {
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QStringList>("events");

    const QStringList release{"sound failed", "rts down", "close", "report"};
    QTest::newRow("stream cannot open")
        << int(FailAt::Opening)
        << QStringList{"open COM1 9600 none", "sound start 11025 Hz, wake 100 ms"} + release;
    QTest::newRow("stream fails while playing") << int(FailAt::Playing) << keyedStart() + release;
    QTest::newRow("stream fails to drain") << int(FailAt::Draining) << keyedStart() + release;
}

void PlayerTest::firstFailureReleasesTheTransmitterThenReportsOnceAndEnds() {
    QFETCH(int, failAt);
    QFETCH(QStringList, events);
    Rig rig;
    rig.controls.ptt = true;
    rig.sound.failAt = FailAt(failAt);
    connect(&rig.player, &Player::finished, [&] { rig.events.append("finished"); });

    rig.play();
    QVERIFY(rig.waitForEnd());

    QCOMPARE(rig.seams(), events + QStringList{"finished"});
    QCOMPARE(rig.prompts.criticalTexts(),
             QStringList{kModule + "\nTonausgabe default: Eingabe-/Ausgabefehler"});
    QCOMPARE(rig.prompts.messages.first().title, QStringLiteral("Problem"));
    QVERIFY(!rig.port.isOpen());
}

void PlayerTest::transmitterThatCannotBeKeyedIsReportedOnceAndTheTonesPlay_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("failingStep"); // 0 none, 1 the opening, 2 raising RTS
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("hint"); // the report's further line; empty: none

    const QStringList sound{"sound start 11025 Hz, wake 100 ms", "sound running"};
    const QStringList tones{QStringLiteral("sound write %1").arg(kStar01Frames), "sound finish",
                            "sound drained"};
    // A character without a clip is shown, reported, and nothing of the sequence sounds: a
    // shorter code is a different command.
    QTest::newRow("no DTMF character") << "e" << 0 << QStringList{"report"} << "e"
                                       << "Tonclip 100 nicht vorhanden"
                                       << "";
    QTest::newRow("port cannot be opened")
        << "*" << 1 << QStringList{"open COM1 9600 none failed", "report"} + sound + tones << "*01"
        << "/dev/ttyUSB0: busy"
        << "";
    // A line without RTS, as a pseudo-terminal's: the report names the line and says what to
    // check.
    QTest::newRow("RTS cannot be raised")
        << "*" << 2
        << QStringList{"open COM1 9600 none"} + sound +
               QStringList{"rts up failed", "rts down failed", "close", "report"} + tones
        << "*01"
        << "no modem lines"
        << "Bitte prüfen, ob die für COM1 gewählte Schnittstelle "
           "(/dev/tarvik-ptt) zum Sender führt und eine Leitung RTS hat (Pseudo-Terminals und "
           "manche Adapter haben keine).";
}

void PlayerTest::transmitterThatCannotBeKeyedIsReportedOnceAndTheTonesPlay() {
    QFETCH(QString, start);
    QFETCH(int, failingStep);
    QFETCH(QStringList, events);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    QFETCH(QString, hint);
    qputenv("TARVIK_COM1", "/dev/tarvik-ptt");
    Rig rig;
    rig.controls.ptt = true;
    rig.controls.setStart(start);
    if (failingStep == 1)
        rig.port.openFailure = Failure(error::PortInUse, reason);
    if (failingStep == 2)
        rig.port.rtsFailure = Failure(error::DeviceIo, reason);

    rig.play();
    QVERIFY(rig.waitForEnd());

    QCOMPARE(rig.seams(), events);
    QCOMPARE(rig.controls.codesend, shown);
    QCOMPARE(rig.prompts.criticalTexts(),
             QStringList{kModule + QLatin1Char('\n') + reason +
                         (hint.isEmpty() ? QString() : QLatin1Char('\n') + hint)});
    QVERIFY(!rig.port.isOpen());
}

// The real port on a pseudo-terminal, which has neither RTS nor DTR: keying by RTS is reported
// as RTS, the line asked for, and not as DTR, which the player does not touch.
void PlayerTest::keyingOnARealLineWithoutModemLinesNamesRts() {
    Line line;
    qputenv("TARVIK_COM1", line.path().toLocal8Bit());
    QStringList events;
    RecordingSoundOutput sound{&events};
    QtSerialPort port(comDevicePath);
    RecordingPrompts prompts{&events};
    FakeControls controls{events};
    controls.ptt = true;
    Player player{sound, port, prompts};
    QSignalSpy finished{&player, &Player::finished};

    player.waveausgabe(QStringLiteral("11"), controls);
    QVERIFY(finished.count() == 1 || finished.wait(10000));

    const QStringList reports = prompts.criticalTexts();
    QCOMPARE(reports.size(), 1);
    const QStringList lines = reports[0].split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], kModule);
    QVERIFY2(lines[1].startsWith(line.path() + ": RTS lässt sich nicht setzen: "),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].contains("COM1 gewählte Schnittstelle (" + line.path() + ")") &&
                 lines[2].contains("Leitung RTS"),
             qPrintable(lines[2]));
    QCOMPARE(controls.codesend, QStringLiteral("*01"));
    QVERIFY(!port.isOpen());
}

void PlayerTest::stopEndsAtOnceWithoutReport_data() {
    QTest::addColumn<bool>("running");
    QTest::newRow("while the stream opens") << false;
    QTest::newRow("in the middle of the sequence") << true;
}

void PlayerTest::stopEndsAtOnceWithoutReport() {
    QFETCH(bool, running);
    Rig rig;
    rig.controls.ptt = true;
    rig.sound.held = true;
    rig.play();
    if (running) {
        rig.sound.run();
        rig.sound.play(1653 + 3197);
        QCOMPARE(rig.controls.codesend, QStringLiteral("*0"));
    }
    const qsizetype before = rig.events.size();

    rig.player.stop();

    // The sound is dropped, then the transmitter released, before stop() returns.
    QCOMPARE(rig.events.mid(before), (QStringList{"sound stop", "rts down", "close"}));
    QCOMPARE(rig.finished.count(), 1);
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(rig.prompts.messages.isEmpty());
    QCOMPARE(rig.controls.codesend, running ? QStringLiteral("*0") : QString());
    // A second stop does nothing.
    rig.player.stop();
    QCOMPARE(rig.finished.count(), 1);
}

void PlayerTest::nothingStartsASecondSequence() {
    Rig rig;
    rig.sound.held = true;
    rig.play(QStringLiteral("11"));
    rig.play(QStringLiteral("22"));
    QCOMPARE(rig.sound.starts, 1);
    rig.sound.run();
    rig.sound.drain();
    QCOMPARE(rig.pieces(), kStar01);
    QCOMPARE(rig.finished.count(), 1);
}

void PlayerTest::destroyingThePlayerReleasesTheTransmitter() {
    QStringList events;
    RecordingSoundOutput sound(&events);
    sound.held = true;
    RecordingSerialPort port(&events);
    RecordingPrompts prompts;
    FakeControls controls(events);
    controls.ptt = true;
    {
        Player player(sound, port, prompts);
        player.waveausgabe(QStringLiteral("11"), controls);
        sound.run();
    }
    QCOMPARE(events.mid(events.size() - 3), (QStringList{"sound stop", "rts down", "close"}));
    QVERIFY(!port.isOpen());
}

QTEST_GUILESS_MAIN(PlayerTest)
#include "tst_player.moc"
