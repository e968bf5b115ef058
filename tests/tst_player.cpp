#include "panel/player.h"
#include "platform/failure.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "platform/testing/recording_sound_output.h"

#include <QTest>

#include <functional>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// The panel's controls as plain values. Every change of `codesend` and every repaint is logged
// into the shared event log; onRepaint lets a test change the controls between characters.
class FakeControls : public PlayerControls {
  public:
    explicit FakeControls(QStringList &events) : events_(events) {
        entries_.startCharacter = QStringLiteral("*");
        entries_.accessCodes = {QStringLiteral("0"), QString(), QString(),
                                QString(),           QString(), QString()};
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
    void repaint() override {
        events_.append(QStringLiteral("repaint"));
        if (onRepaint)
            onRepaint(*this);
    }

    void setStart(const QString &start) { entries_.startCharacter = start; }

    bool ptt = false;
    QString port = QStringLiteral("COM1");
    bool highspeed = false;
    int pause = 1;
    QString codesend = QStringLiteral("old");
    std::function<void(FakeControls &)> onRepaint;

  private:
    QStringList &events_;
    PanelEntries entries_;
};

// One panel with all seams sharing one event log.
struct Rig {
    QStringList events;
    RecordingSoundOutput sound{&events};
    RecordingSerialPort port{&events};
    RecordingPrompts prompts;
    FakeControls controls{events};
    Player player{sound, port, prompts, [this](std::chrono::milliseconds gap) {
                      events.append(QStringLiteral("gap %1").arg(gap.count()));
                  }};
};

const QString kModule = QStringLiteral("Fehler im Modul WAVE-Ausgabe");

// The events of one character of the sequence "*01" at pause 1, normal tones.
QStringList character(const QString &shown, int clip) {
    return {QStringLiteral("codesend ") + shown, QStringLiteral("repaint"),
            QStringLiteral("play %1").arg(clip), QStringLiteral("gap 20")};
}

QStringList firstLines(const QStringList &texts) {
    QStringList lines;
    for (const QString &text : texts)
        lines.append(text.section(QLatin1Char('\n'), 0, 0));
    return lines;
}

} // namespace

class PlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void keyedRunInOrder_data();
    void keyedRunInOrder();
    void withoutPttNoPortIsTouched();
    void highspeedAndPauseAreReadPerCharacter();
    void portThatFailsToOpenIsReportedAndTonesStillPlay();
    void failedCharacterIsReportedAndTheRunGoesOn_data();
    void failedCharacterIsReportedAndTheRunGoesOn();
    void transmitterIsReleasedWhateverHappensDuringTheRun();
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
    QTest::newRow("leading blank") << " COM1"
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

    rig.player.waveausgabe(QStringLiteral("11"), rig.controls);

    const QStringList expected = QStringList{QStringLiteral("open %1 9600 none").arg(keyedPort),
                                             "dtr down", "rts up", "codesend "} +
                                 character("*", 115) + character("*0", 110) +
                                 character("*01", 101) + QStringList{"rts down", "close"};
    QCOMPARE(rig.events, expected);
    QCOMPARE(rig.controls.codesend, QStringLiteral("*01"));
    QVERIFY(rig.prompts.messages.isEmpty());
    QVERIFY(!rig.port.isOpen());
}

void PlayerTest::withoutPttNoPortIsTouched() {
    Rig rig;
    rig.controls.ptt = false;

    rig.player.waveausgabe(QStringLiteral("11"), rig.controls);

    const QStringList expected = QStringList{"codesend "} + character("*", 115) +
                                 character("*0", 110) + character("*01", 101);
    QCOMPARE(rig.events, expected);
    QCOMPARE(rig.port.opens, 0);
    QVERIFY(rig.prompts.messages.isEmpty());
}

void PlayerTest::highspeedAndPauseAreReadPerCharacter() {
    Rig rig;
    // Before the first character: normal tones, pause 1. Each repaint, i.e. after a character
    // is shown and before its tone, flips Highspeed and makes the pause longer.
    rig.controls.onRepaint = [](FakeControls &c) {
        c.highspeed = !c.highspeed;
        c.pause = c.pause == 1 ? 10 : c.pause - 3;
    };

    rig.player.waveausgabe(QStringLiteral("11"), rig.controls);

    QCOMPARE(rig.sound.playedClips, (QList<int>{215, 110, 201}));
    QCOMPARE(rig.events.filter(QStringLiteral("gap")),
             (QStringList{"gap 200", "gap 140", "gap 80"}));
}

void PlayerTest::portThatFailsToOpenIsReportedAndTonesStillPlay() {
    Rig rig;
    rig.controls.ptt = true;
    rig.port.openFailure = Failure(error::PortInUse, QStringLiteral("/dev/ttyUSB0: busy"));

    rig.player.waveausgabe(QStringLiteral("11"), rig.controls);

    // The opening, raising and lowering RTS each fail and are reported; nothing stops a tone.
    const QStringList expected =
        QStringList{"open COM1 9600 none failed", "rts up failed", "codesend "} +
        character("*", 115) + character("*0", 110) + character("*01", 101) +
        QStringList{"rts down failed"};
    QCOMPARE(rig.events, expected);
    QCOMPARE(firstLines(rig.prompts.criticalTexts()), QStringList(3, kModule));
    QVERIFY(rig.prompts.criticalTexts().first().contains(QStringLiteral("/dev/ttyUSB0: busy")));
    QCOMPARE(rig.prompts.messages.first().title, QStringLiteral("Problem"));
}

void PlayerTest::failedCharacterIsReportedAndTheRunGoesOn_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("failingPlay");
    QTest::addColumn<QStringList>("firstEvents");
    QTest::addColumn<QString>("reason");

    // A character without a clip is shown, reported, and still followed by its gap.
    QTest::newRow("no DTMF character") << "e" << 0 << QStringList{"codesend e", "repaint", "gap 20"}
                                       << "Tonclip 100 nicht vorhanden";
    QTest::newRow("lower-case letter") << "a" << 0 << QStringList{"codesend a", "repaint", "gap 20"}
                                       << "Tonclip 100 nicht vorhanden";
    QTest::newRow("sound output fails")
        << "*" << 1 << QStringList{"codesend *", "repaint", "play 115 failed", "gap 20"}
        << "device busy";
}

void PlayerTest::failedCharacterIsReportedAndTheRunGoesOn() {
    QFETCH(QString, start);
    QFETCH(int, failingPlay);
    QFETCH(QStringList, firstEvents);
    QFETCH(QString, reason);
    Rig rig;
    rig.controls.ptt = true;
    rig.controls.setStart(start);
    if (failingPlay)
        rig.sound.failCall(failingPlay, Failure(error::DeviceIo, QStringLiteral("device busy")));

    rig.player.waveausgabe(QStringLiteral("11"), rig.controls);

    const QString first = start;
    const QStringList expected =
        QStringList{"open COM1 9600 none", "dtr down", "rts up", "codesend "} + firstEvents +
        character(first + "0", 110) + character(first + "01", 101) +
        QStringList{"rts down", "close"};
    QCOMPARE(rig.events, expected);
    QCOMPARE(rig.prompts.criticalTexts(), QStringList{kModule + QLatin1Char('\n') + reason});
}

void PlayerTest::transmitterIsReleasedWhateverHappensDuringTheRun() {
    {
        // PTT unticked while the run plays: the run that keyed still releases.
        Rig rig;
        rig.controls.ptt = true;
        rig.controls.onRepaint = [](FakeControls &c) { c.ptt = false; };
        rig.player.waveausgabe(QStringLiteral("11"), rig.controls);
        QCOMPARE(rig.events.mid(rig.events.size() - 2), (QStringList{"rts down", "close"}));
    }
    {
        // Something no report can catch escapes the run: RTS falls and the port closes first.
        Rig rig;
        rig.controls.ptt = true;
        Player player(rig.sound, rig.port, rig.prompts, [](std::chrono::milliseconds) { throw 1; });
        QVERIFY_THROWS_EXCEPTION(int, player.waveausgabe(QStringLiteral("11"), rig.controls));
        QCOMPARE(rig.events.mid(rig.events.size() - 3),
                 (QStringList{"play 115", "rts down", "close"}));
        QVERIFY(!rig.port.isOpen());
    }
}

QTEST_GUILESS_MAIN(PlayerTest)
#include "tst_player.moc"
