// SPDX-License-Identifier: GPL-3.0-or-later
#include "pty_line.h"
#include "sound_pieces.h"

#include "panel/command_catalogue.h"
#include "platform/failure.h"
#include "platform/qt_serial_port.h"
#include "platform/testing/recording_keyer.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_sound_output.h"
#include "platform/testing/recording_transmitter_lock.h"
#include "player/player.h"
#include "player/sequence_sound.h"
#include "station/com_ports.h"
#include "station/station_keyer.h"
#include "station/station_settings.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;
using FailAt = RecordingSoundOutput::FailAt;
using KeyerFailAt = RecordingKeyer::FailAt;
using Keying = StationSettings::Keying;

namespace {

// The panel's controls as plain values; every change of `codesend` and every repaint goes
// into the shared event log.
class FakeControls : public PlayerControls {
  public:
    explicit FakeControls(QStringList &events) : events_(events) {
        panelEntries.startCharacter = QStringLiteral("*");
        panelEntries.accessCodes = {QStringLiteral("0"), QStringLiteral("1111"),
                                    QString(),           QString(),
                                    QString(),           QString()};
    }

    bool pttTicked() const override { return ptt; }
    QString portText() const override { return port; }
    bool highspeedTicked() const override { return highspeed; }
    int pauseValue() const override { return pause; }
    PanelEntries entries() const { return panelEntries; }
    QString sendText() const override { return codesend; }
    void setSendText(const QString &text) override {
        codesend = text;
        events_.append(QStringLiteral("codesend ") + text);
    }
    void repaint() override { events_.append(QStringLiteral("repaint")); }

    bool ptt = false;
    QString port = QStringLiteral("COM1");
    bool highspeed = false;
    int pause = 1;
    QString codesend = QStringLiteral("old");
    PanelEntries panelEntries;

  private:
    QStringList &events_;
};

// One player with all seams sharing one event log; each keyer the player has made is noted as
// "make METHOD PORT". Its end is reported as the panel and tarvik16-ctl report it, so that
// "report" events show where the reports come.
struct Rig {
    QStringList events;
    RecordingSoundOutput sound{&events};
    RecordingPrompts prompts{&events};
    FakeControls controls{events};
    StationSettings station;
    KeyerFailAt keyerFailAt = KeyerFailAt::Never;
    bool keyerOpensLater = false;
    QPointer<RecordingKeyer> keyer; // the last one made, while it lives
    RecordingTransmitterLock transmitter;
    Player player{sound,
                  [this](const StationSettings &settings, const QString &port) {
                      events.append(
                          QStringLiteral("make %1 %2").arg(keyingName(settings.keying), port));
                      auto made = std::make_unique<RecordingKeyer>(&events);
                      made->failAt = keyerFailAt;
                      made->opensLater = keyerOpensLater;
                      keyer = made.get();
                      return made;
                  },
                  transmitter};
    QSignalSpy finished{&player, &Player::finished};
    std::optional<SequenceEnd> ended;

    Rig() {
        QObject::connect(&player, &Player::finished, [this](const SequenceEnd &end) {
            ended = end;
            reportSequenceEnd(prompts, end);
        });
    }

    void play(const QString &code = QStringLiteral("11")) {
        player.play(composeSequence(code, controls.entries()), controls, station);
    }
    bool waitForEnd(int count = 1) {
        return finished.count() == count || (finished.wait(10000) && finished.count() == count);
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
    bool keyed() const { return keyer && keyer->keyed(); }
};

const QString kModule = QStringLiteral("Fehler im Modul WAVE-Ausgabe");
// The margin before the moment of keying (50 ms) and the default TX delay (150 ms).
const qint64 kKeyFrame = 551;
const qint64 kLeadFrames = 551 + 1653;
const qint64 kStep = 2756 + 441; // a normal tone and its gap at pause 1
const QString kLead = QStringLiteral("silence 199.9 ms");
const QString kGap1 = QStringLiteral("silence 40.0 ms");

// "*01" at pause 1 with normal tones: lead, then each tone with its gap.
const QStringList kStar01 = {kLead, "115", kGap1, "110", kGap1, "101", kGap1};
const qint64 kStar01Frames = kLeadFrames + 3 * kStep;

// Once the stream runs the sequence is queued.
const QStringList kQueued = {"sound start 11025 Hz, wake 100 ms", "sound running",
                             QStringLiteral("sound write %1").arg(kStar01Frames), "sound finish"};

QStringList keyedRun(const QString &port = QStringLiteral("COM1")) {
    return QStringList{QStringLiteral("make rts %1").arg(port), "acquire"} + kQueued +
           QStringList{"key", "unkey", "sound drained"};
}

// The way and the reasons of the sequence's end.
QString described(const std::optional<SequenceEnd> &end) {
    if (!end)
        return QStringLiteral("not ended");
    QStringList parts{QStringList{"drained", "stopped", "failed", "busy"}[int(end->way)]};
    for (const Failure &failure : end->failures)
        parts.append(failure.reason());
    return parts.join(QStringLiteral(": "));
}

} // namespace

class PlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void keyedRunInOrder_data();
    void keyedRunInOrder();
    void theSequencesMomentsGoToTheDebugLogInOrder();
    void aKeyerStillOpeningIsWaitedForBeforeTheSoundStarts();
    void withoutPttNothingIsKeyed();
    void theStationsOutputLevelAndTwistReachTheSound();
    void gapsAreExactSilenceOfFortyMillisecondsAStep_data();
    void gapsAreExactSilenceOfFortyMillisecondsAStep();
    void eachCharacterShowsAsItsToneStarts();
    void keyedFromDelayBeforeTheFirstToneAsPlayedToTailAfterTheLastGap_data();
    void keyedFromDelayBeforeTheFirstToneAsPlayedToTailAfterTheLastGap();
    void aLateReportKeysAtOnce();
    void betweenReportsATimerKeysAndUnkeys_data();
    void betweenReportsATimerKeysAndUnkeys();
    void aTimerEndsWithItsSequence();
    void firstFailureReleasesTheTransmitterThenReportsOnceAndEnds_data();
    void firstFailureReleasesTheTransmitterThenReportsOnceAndEnds();
    void transmitterThatCannotBeKeyedIsReportedOnceAndTheTonesPlay_data();
    void transmitterThatCannotBeKeyedIsReportedOnceAndTheTonesPlay();
    void keyingOnARealLineWithoutModemLinesNamesTheLine_data();
    void keyingOnARealLineWithoutModemLinesNamesTheLine();
    void anUnkeyThatFailsEndsTheSequenceAndGivesTheDeviceBack();
    void anUnconfirmedReleaseIsToldHoweverTheSequenceEnds_data();
    void anUnconfirmedReleaseIsToldHoweverTheSequenceEnds();
    void keyingDeviceIsHeldAndMadeAnewWhenItsSettingsChange();
    void keyingDeviceHeldFromTheStart();
    void keyingDeviceThatVanishes_data();
    void keyingDeviceThatVanishes();
    void aSequenceLongerThanTheTransmitLimitIsRefusedBeforeKeying_data();
    void aSequenceLongerThanTheTransmitLimitIsRefusedBeforeKeying();
    void theTransmitLimitUnkeysAStuckSequence();
    void stopEndsAtOnceWithoutReport_data();
    void stopEndsAtOnceWithoutReport();
    void nothingStartsASecondSequence();
    void destroyingThePlayerReleasesTheTransmitter();
    void theTransmitterIsHeldFromBeforeTheStreamToTheEnd_data();
    void theTransmitterIsHeldFromBeforeTheStreamToTheEnd();
    void aTransmitterAnotherProgramHoldsIsWaitedFor();
    void aWaitThatRunsOutSendsNothing_data();
    void aWaitThatRunsOutSendsNothing();
    void stopEndsTheWait();
    void aTransmitterLockThatCannotBeUsedSendsNothing();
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

    // The device is acquired before the stream starts; the key follows the sound, and the
    // end is told only once the transmitter is unkeyed.
    QCOMPARE(rig.seams(), keyedRun(keyedPort));
    QCOMPARE(rig.pieces(), kStar01);
    QCOMPARE(rig.controls.codesend, QStringLiteral("*01"));
    QCOMPARE(described(rig.ended), QStringLiteral("drained"));
    QVERIFY(rig.prompts.messages.isEmpty());
    QVERIFY(!rig.keyed());
    QVERIFY(rig.keyer->isAcquired());
    QVERIFY(!rig.player.isPlaying());
}

// The debug log tells when a sequence began and when the transmitter went on and off the air,
// each right where it happened among the seams' events.
namespace {
QStringList *debugLogEvents = nullptr;
}

void PlayerTest::theSequencesMomentsGoToTheDebugLogInOrder() {
    Rig rig;
    rig.controls.ptt = true;
    debugLogEvents = &rig.events;
    QLoggingCategory::setFilterRules(QStringLiteral("tarvik.sequence.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &text) {
            debugLogEvents->append(QStringLiteral("%1: %2").arg(context.category, text));
        });
    rig.play();
    const bool ended = rig.waitForEnd();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(ended);

    QStringList expected = QStringList{"tarvik.sequence: begonnen *01"} + keyedRun();
    expected.insert(expected.indexOf("key") + 1, "tarvik.sequence: getastet");
    expected.insert(expected.indexOf("unkey") + 1, "tarvik.sequence: freigegeben");
    expected.append("tarvik.sequence: beendet");
    QCOMPARE(rig.seams(), expected);
}

// A keying device that opens in the background (a rig over CAT) would take the key only after
// its opening, out of the TX delay: the sound starts once it is ready.
void PlayerTest::aKeyerStillOpeningIsWaitedForBeforeTheSoundStarts() {
    Rig rig;
    rig.controls.ptt = true;
    rig.keyerOpensLater = true;
    rig.play();
    QVERIFY(rig.waitForEnd());

    QStringList expected = keyedRun();
    expected.insert(expected.indexOf("acquire") + 1, "ready");
    QCOMPARE(rig.seams(), expected);
}

void PlayerTest::withoutPttNothingIsKeyed() {
    Rig rig;
    rig.station.keying = Keying::Dtr;
    rig.play();
    QVERIFY(rig.waitForEnd());

    QCOMPARE(rig.seams(), kQueued + QStringList({"sound drained"}));
    QCOMPARE(rig.pieces(), kStar01);
    QVERIFY(!rig.keyer);
    QVERIFY(rig.prompts.messages.isEmpty());
}

// The sound goes to the station's output, made at its level and twist; the same sequence at
// the default level plays the clips themselves.
void PlayerTest::theStationsOutputLevelAndTwistReachTheSound() {
    Rig rig;
    rig.station.soundOutput = QStringLiteral("alsa_output.usb-C-Media-00.analog-stereo");
    rig.station.soundOutputDescription = QStringLiteral("USB Audio Device");
    rig.station.levelDbfs = -20.0;
    rig.station.twistDb = 2.0;
    rig.play();
    QVERIFY(rig.waitForEnd());

    QCOMPARE(rig.sound.output, rig.station.soundOutput);
    QCOMPARE(rig.sound.outputDescription, rig.station.soundOutputDescription);
    const SequenceSound expected = sequenceSound(composeSequence("11", rig.controls.entries()),
                                                 false, 1, ToneLevel{-20.0, 2.0});
    QCOMPARE(rig.sound.format.bitsPerSample, 16);
    QVERIFY(rig.sound.written.contains(expected.samples));
    QVERIFY(!rig.sound.written.contains(
        sequenceSound(composeSequence("11", rig.controls.entries()), false, 1).samples));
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
    const QList<std::pair<qint64, QString>> shown = {{kLeadFrames - 1, ""},
                                                     {kLeadFrames, "*"},
                                                     {kLeadFrames + kStep - 1, "*"},
                                                     {kLeadFrames + kStep, "*0"},
                                                     {kLeadFrames + 2 * kStep, "*01"}};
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

void PlayerTest::keyedFromDelayBeforeTheFirstToneAsPlayedToTailAfterTheLastGap_data() {
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("tailMs");
    QTest::addColumn<Keying>("keying");
    QTest::addColumn<QString>("lead");      // the silence ahead of the first tone
    QTest::addColumn<QString>("lastGap");   // the last gap with the tail
    QTest::addColumn<qint64>("leadFrames"); // the first tone's start, in written frames

    QTest::newRow("no delay, no tail") << 0 << 0 << Keying::Rts << "silence 50.0 ms"
                                       << "silence 40.0 ms" << qint64(551);
    QTest::newRow("default delay") << 150 << 0 << Keying::Rts << "silence 199.9 ms"
                                   << "silence 40.0 ms" << qint64(551 + 1653);
    QTest::newRow("DTR, delay and tail") << 500 << 300 << Keying::Dtr << "silence 549.9 ms"
                                         << "silence 340.0 ms" << qint64(551 + 5512);
    QTest::newRow("CM108, longest delay and tail")
        << 1000 << 1000 << Keying::Cm108 << "silence 1050.0 ms"
        << "silence 1040.0 ms" << qint64(551 + 11025);
    // The transmitter's own VOX needs the delay as much.
    QTest::newRow("VOX") << 300 << 0 << Keying::None << "silence 349.9 ms"
                         << "silence 40.0 ms" << qint64(551 + 3307);
}

// The moments of keying are positions the output reports as played: TX delay before the
// first tone, and TX tail after the last gap. What the output holds ahead of the sequence
// does not move them.
void PlayerTest::keyedFromDelayBeforeTheFirstToneAsPlayedToTailAfterTheLastGap() {
    QFETCH(int, delayMs);
    QFETCH(int, tailMs);
    QFETCH(Keying, keying);
    QFETCH(QString, lead);
    QFETCH(QString, lastGap);
    QFETCH(qint64, leadFrames);
    Rig rig;
    rig.controls.ptt = true;
    rig.station.keying = keying;
    rig.station.txDelayMs = delayMs;
    rig.station.txTailMs = tailMs;
    rig.sound.held = true;
    rig.play();
    rig.sound.run();

    QCOMPARE(rig.pieces(), (QStringList{lead, "115", kGap1, "110", kGap1, "101", lastGap}));
    const qint64 tail = rig.sound.format.framesIn(std::chrono::milliseconds(tailMs));
    const qint64 end = leadFrames + 3 * kStep + tail;
    QCOMPARE(rig.sound.written.size(), end);
    const QList<std::pair<qint64, bool>> keyedAt = {
        {0, false},         {kKeyFrame - 1, false}, {kKeyFrame, true},
        {leadFrames, true}, {end - tail - 1, true}, {end - 1, true},
        {end, false}};
    for (const auto &[frames, keyed] : keyedAt) {
        rig.sound.play(frames);
        QVERIFY2(rig.keyed() == keyed, qPrintable(QString::number(frames)));
    }
    QCOMPARE(rig.events.count(QStringLiteral("key")), 1);
    QCOMPARE(rig.events.count(QStringLiteral("unkey")), 1);
    QVERIFY(rig.player.isPlaying());
    rig.sound.drain();
    QCOMPARE(described(rig.ended), QStringLiteral("drained"));
    QCOMPARE(rig.events.count(QStringLiteral("unkey")), 1);
}

// A position report that comes late keys the transmitter at once rather than not at all; the
// output that stops reporting is unkeyed as it drains.
void PlayerTest::aLateReportKeysAtOnce() {
    Rig rig;
    rig.controls.ptt = true;
    rig.sound.held = true;
    rig.play();
    rig.sound.run();
    rig.sound.play(kLeadFrames + 10);
    QVERIFY(rig.keyed());
    QCOMPARE(rig.controls.codesend, QStringLiteral("*"));
    rig.sound.drain();
    QVERIFY(!rig.keyed());
    QCOMPARE(rig.seams().mid(rig.seams().size() - 3),
             (QStringList{"key", "sound drained", "unkey"}));
}

void PlayerTest::betweenReportsATimerKeysAndUnkeys_data() {
    QTest::addColumn<bool>("unkey"); // the moment is the unkey's (else the key's)
    QTest::addColumn<qint64>("report");
    QTest::addColumn<bool>("keyedAtOnce");
    QTest::addColumn<bool>("keyedLater"); // with no report after it

    const qint64 ms20 = 220;
    QTest::newRow("key: 20 ms before") << false << kKeyFrame - ms20 << false << true;
    QTest::newRow("key: 50 ms before, too far") << false << qint64(0) << false << false;
    QTest::newRow("key: past") << false << kKeyFrame << true << true;
    QTest::newRow("unkey: 20 ms before") << true << kStar01Frames - ms20 << true << false;
    QTest::newRow("unkey: 1 frame before") << true << kStar01Frames - 1 << true << false;
    QTest::newRow("unkey: 100 ms before, too far")
        << true << kStar01Frames - 5 * ms20 << true << true;
    QTest::newRow("unkey: past") << true << kStar01Frames << false << false;
}

// The output moves its position in steps of a period: a report shortly before the moment
// leaves the rest to a timer, a report past it acts at once, and a report farther off sets
// nothing, so that an output that stands still before the last tone has sounded keeps the
// transmitter keyed.
void PlayerTest::betweenReportsATimerKeysAndUnkeys() {
    QFETCH(bool, unkey);
    QFETCH(qint64, report);
    QFETCH(bool, keyedAtOnce);
    QFETCH(bool, keyedLater);
    Rig rig;
    rig.controls.ptt = true;
    rig.sound.held = true;
    rig.play();
    rig.sound.run();
    if (unkey) {
        rig.sound.play(kKeyFrame);
        QVERIFY(rig.keyed());
    }

    rig.sound.play(report);
    QCOMPARE(rig.keyed(), keyedAtOnce);
    if (keyedLater != keyedAtOnce)
        QTRY_COMPARE_WITH_TIMEOUT(rig.keyed(), keyedLater, 2000);
    else
        QTest::qWait(3 * int(Player::kTimedAhead.count()));
    QCOMPARE(rig.keyed(), keyedLater);

    // Each moment acts once, whatever reports follow.
    rig.sound.play(kStar01Frames);
    rig.sound.drain();
    QCOMPARE(rig.events.count(QStringLiteral("key")), 1);
    QCOMPARE(rig.events.count(QStringLiteral("unkey")), 1);
    QCOMPARE(described(rig.ended), QStringLiteral("drained"));
}

// A timer set in a sequence that is stopped neither keys nor unkeys the next one.
void PlayerTest::aTimerEndsWithItsSequence() {
    Rig rig;
    rig.controls.ptt = true;
    rig.sound.held = true;
    const int wait = 3 * int(Player::kTimedAhead.count());
    rig.play();
    rig.sound.run();
    rig.sound.play(kKeyFrame - 220);
    rig.player.stop();
    rig.play();
    rig.sound.run();
    QTest::qWait(wait);
    QVERIFY(!rig.keyed());

    rig.sound.play(kKeyFrame);
    rig.sound.play(kStar01Frames - 220);
    rig.player.stop();
    rig.play();
    rig.sound.run();
    rig.sound.play(kKeyFrame);
    QTest::qWait(wait);
    QVERIFY(rig.keyed());
    QCOMPARE(rig.events.count(QStringLiteral("key")), 2);
    QCOMPARE(rig.events.count(QStringLiteral("unkey")), 1);
}

void PlayerTest::firstFailureReleasesTheTransmitterThenReportsOnceAndEnds_data() {
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QStringList>("events");

    const QStringList acquired{"make rts COM1", "acquire", "sound start 11025 Hz, wake 100 ms"};
    const QStringList queued = acquired + kQueued.mid(1) + QStringList{"key"};
    QTest::newRow("stream cannot open")
        << int(FailAt::Opening) << acquired + QStringList{"sound failed", "report"};
    QTest::newRow("stream fails while playing")
        << int(FailAt::Playing) << queued + QStringList{"sound failed", "unkey", "report"};
    // The output reports every frame played, the tail's end included, before it fails.
    QTest::newRow("stream fails to drain")
        << int(FailAt::Draining) << queued + QStringList{"unkey", "sound failed", "report"};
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

    // The end is told only after the release; its handler reports.
    QCOMPARE(rig.seams(), events + QStringList{"finished"});
    QCOMPARE(described(rig.ended),
             QStringLiteral("failed: Tonausgabe default: Eingabe-/Ausgabefehler"));
    QCOMPARE(rig.prompts.criticalTexts(),
             QStringList{kModule + "\nTonausgabe default: Eingabe-/Ausgabefehler"});
    QCOMPARE(rig.prompts.messages.first().title, QStringLiteral("Problem"));
    QVERIFY(!rig.keyed());
}

void PlayerTest::transmitterThatCannotBeKeyedIsReportedOnceAndTheTonesPlay_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<Keying>("keying");
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("end");

    const QString reason = QStringLiteral("/dev/ttyUSB0: Eingabe-/Ausgabefehler");
    // A character without a clip is shown, reported, and nothing of the sequence sounds: a
    // shorter code is a different command.
    QTest::newRow("no DTMF character")
        << "e" << Keying::Rts << int(KeyerFailAt::Never) << QStringList{"report"} << "e"
        << "failed: Tonclip 100 nicht vorhanden";
    // The tones play unkeyed; the report comes once the sequence has ended.
    QTest::newRow("device cannot be acquired")
        << "*" << Keying::Cm108 << int(KeyerFailAt::Acquire)
        << QStringList{"make cm108 COM1", "acquire failed"} + kQueued +
               QStringList{"sound drained", "report"}
        << "*01"
        << "drained: " + reason;
    // A device that takes no key: it is given back, and the tones play on.
    QTest::newRow("rig does not key")
        << "*" << Keying::Cat << int(KeyerFailAt::Key)
        << QStringList{"make cat COM1", "acquire"} + kQueued +
               QStringList{"key failed", "release", "sound drained", "report"}
        << "*01"
        << "drained: " + reason;
}

void PlayerTest::transmitterThatCannotBeKeyedIsReportedOnceAndTheTonesPlay() {
    QFETCH(QString, start);
    QFETCH(Keying, keying);
    QFETCH(int, failAt);
    QFETCH(QStringList, events);
    QFETCH(QString, shown);
    QFETCH(QString, end);
    qputenv("TARVIK_COM1", "/dev/tarvik-ptt");
    Rig rig;
    rig.controls.ptt = true;
    rig.controls.panelEntries.startCharacter = start;
    rig.station.keying = keying;
    rig.keyerFailAt = KeyerFailAt(failAt);

    rig.play();
    QVERIFY(rig.waitForEnd());

    QCOMPARE(rig.seams(), events);
    QCOMPARE(rig.controls.codesend, shown);
    QCOMPARE(described(rig.ended), end);
    const QString reason = end.section(QStringLiteral(": "), 1);
    QCOMPARE(rig.prompts.criticalTexts(), QStringList{kModule + QLatin1Char('\n') + reason});
    QVERIFY(!rig.keyed());
    // The device that failed is given back; the next sequence tries a new one.
    if (failAt != int(KeyerFailAt::Never)) {
        QVERIFY(!rig.keyer);
        rig.keyerFailAt = KeyerFailAt::Never;
        const qsizetype before = rig.events.size();
        rig.play();
        QVERIFY(rig.waitForEnd(2));
        QCOMPARE(described(rig.ended), QStringLiteral("drained"));
        const QStringList again = rig.events.mid(before);
        QCOMPARE(again.filter(QRegularExpression("^(make|acquire|key|unkey)")),
                 (QStringList{events.first(), "acquire", "key", "unkey"}));
    }
}

void PlayerTest::keyingOnARealLineWithoutModemLinesNamesTheLine_data() {
    QTest::addColumn<Keying>("keying");
    QTest::addColumn<QString>("line");
    QTest::newRow("RTS") << Keying::Rts << "RTS";
    QTest::newRow("DTR inverted") << Keying::Dtr << "DTR";
}

// The station's keyer on a pseudo-terminal, which has neither RTS nor DTR: the report names
// the line asked for and says what to check, and the tones play unkeyed.
void PlayerTest::keyingOnARealLineWithoutModemLinesNamesTheLine() {
    QFETCH(Keying, keying);
    QFETCH(QString, line);
    Line pty;
    qputenv("TARVIK_COM1", pty.path().toLocal8Bit());
    QStringList events;
    RecordingSoundOutput sound{&events};
    QtSerialPort port(comDevicePath);
    RecordingPrompts prompts{&events};
    FakeControls controls{events};
    controls.ptt = true;
    StationSettings station;
    station.keying = keying;
    station.invert = keying == Keying::Dtr;
    RecordingTransmitterLock transmitter;
    Player player{sound,
                  [&port](const StationSettings &settings, const QString &name) {
                      return makeStationKeyer(settings, name, port);
                  },
                  transmitter};
    QSignalSpy finished{&player, &Player::finished};
    QObject::connect(&player, &Player::finished,
                     [&prompts](const SequenceEnd &end) { reportSequenceEnd(prompts, end); });

    player.play(composeSequence(QStringLiteral("11"), controls.entries()), controls, station);
    QVERIFY(finished.count() == 1 || finished.wait(10000));

    const QStringList reports = prompts.criticalTexts();
    QCOMPARE(reports.size(), 1);
    const QStringList lines = reports[0].split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], kModule);
    QVERIFY2(lines[1].startsWith(pty.path() + ": " + line + " lässt sich nicht setzen: "),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], "PTT über " + line + " von COM1 (" + pty.path() + ")" +
                           (station.invert ? ", invertiert" : ""));
    QVERIFY2(lines[3].contains("Leitung " + line), qPrintable(lines[3]));
    QVERIFY2(lines[4].contains("TARVIK_COM1=" + pty.path()), qPrintable(lines[4]));
    QCOMPARE(controls.codesend, QStringLiteral("*01"));
    QVERIFY(!port.isOpen());
}

void PlayerTest::anUnkeyThatFailsEndsTheSequenceAndGivesTheDeviceBack() {
    Rig rig;
    rig.controls.ptt = true;
    rig.keyerFailAt = KeyerFailAt::Unkey;
    rig.sound.held = true;
    rig.play();
    rig.sound.run();
    rig.sound.play(kKeyFrame);
    rig.sound.play(kStar01Frames);

    QCOMPARE(rig.seams().mid(rig.seams().size() - 4),
             (QStringList{"unkey failed", "release failed", "sound stop", "report"}));
    QCOMPARE(described(rig.ended), QStringLiteral("failed: /dev/ttyUSB0: Eingabe-/Ausgabefehler"));
    QVERIFY(!rig.keyer);
    QVERIFY(!rig.player.isPlaying());
}

// A release that cannot be confirmed is told however the sequence ends, a stop and a failure
// of the sound included: the transmitter may still be keyed.
void PlayerTest::anUnconfirmedReleaseIsToldHoweverTheSequenceEnds_data() {
    QTest::addColumn<bool>("stopped");
    QTest::newRow("stop") << true;
    QTest::newRow("sound fails") << false;
}

void PlayerTest::anUnconfirmedReleaseIsToldHoweverTheSequenceEnds() {
    QFETCH(bool, stopped);
    Rig rig;
    rig.controls.ptt = true;
    rig.keyerFailAt = KeyerFailAt::Unkey;
    rig.sound.held = true;
    rig.play();
    rig.sound.run();
    rig.sound.play(kKeyFrame);
    QVERIFY(rig.keyed());

    if (stopped)
        rig.player.stop();
    else
        rig.sound.fail();

    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(described(rig.ended),
             stopped ? QStringLiteral("stopped: /dev/ttyUSB0: Eingabe-/Ausgabefehler")
                     : QStringLiteral("failed: /dev/ttyUSB0: Eingabe-/Ausgabefehler: Tonausgabe "
                                      "default: Eingabe-/Ausgabefehler"));
    QVERIFY(!rig.keyer);
}

void PlayerTest::keyingDeviceIsHeldAndMadeAnewWhenItsSettingsChange() {
    Rig rig;
    rig.controls.ptt = true;
    int ends = 0;
    // Plays one sequence and gives the events of keying it, the sound's left out.
    const auto keyingOf = [&](const std::function<void()> &change) {
        change();
        const qsizetype before = rig.events.size();
        rig.play();
        [&] { QVERIFY(rig.waitForEnd(++ends)); }();
        QStringList keying;
        for (const QString &event : rig.events.mid(before))
            if (!event.startsWith(QLatin1String("sound")) &&
                !event.startsWith(QLatin1String("codesend")) && event != QLatin1String("repaint"))
                keying.append(event);
        return keying;
    };
    const QStringList used{"key", "unkey"};

    QCOMPARE(keyingOf([] {}), (QStringList{"make rts COM1", "acquire"} + used));
    QCOMPARE(keyingOf([] {}), used);
    // Neither the sound's settings nor the delays call for a new device.
    QCOMPARE(keyingOf([&] {
                 rig.station.levelDbfs = -20;
                 rig.station.twistDb = 2;
                 rig.station.txDelayMs = 0;
                 rig.station.soundOutput = QStringLiteral("other");
             }),
             used);
    // PTT unticked keys nothing and leaves the device held.
    QCOMPARE(keyingOf([&] { rig.controls.ptt = false; }), QStringList{});
    QCOMPARE(keyingOf([&] { rig.controls.ptt = true; }), used);
    QCOMPARE(keyingOf([&] { rig.controls.port = QStringLiteral("COM2"); }),
             (QStringList{"release", "make rts COM2", "acquire"} + used));
    QCOMPARE(keyingOf([&] { rig.station.invert = true; }),
             (QStringList{"release", "make rts COM2", "acquire"} + used));
    QCOMPARE(keyingOf([&] {
                 rig.station.keying = Keying::Cm108;
                 rig.station.gpio = 4;
             }),
             (QStringList{"release", "make cm108 COM2", "acquire"} + used));
    QCOMPARE(keyingOf([&] { rig.station.hidraw = QStringLiteral("/dev/hidraw3"); }),
             (QStringList{"release", "make cm108 COM2", "acquire"} + used));

    // While the port is shared the device is given back at once and after each sequence.
    const qsizetype before = rig.events.size();
    rig.player.setKeyerHeld(false);
    QCOMPARE(rig.events.mid(before), QStringList{"release"});
    QCOMPARE(keyingOf([] {}),
             (QStringList{"make cm108 COM2", "acquire", "key", "unkey", "release"}));
    rig.player.setKeyerHeld(true);
    QCOMPARE(keyingOf([] {}), (QStringList{"make cm108 COM2", "acquire"} + used));
    QCOMPARE(keyingOf([] {}), used);
    rig.player.releaseKeyer();
    QVERIFY(!rig.keyer);
}

// At the program's start the device is acquired before any sequence; one that cannot be is
// reported by the first sequence, which tries again.
void PlayerTest::keyingDeviceHeldFromTheStart() {
    Rig rig;
    rig.controls.ptt = true;
    rig.player.holdKeyer(QStringLiteral("COM1"), rig.station);
    QCOMPARE(rig.events, (QStringList{"make rts COM1", "acquire"}));
    rig.play();
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.events.count("acquire"), 1);
    QCOMPARE(rig.events.count("key"), 1);

    Rig failing;
    failing.controls.ptt = true;
    failing.keyerFailAt = KeyerFailAt::Acquire;
    failing.player.holdKeyer(QStringLiteral("COM2"), failing.station);
    QCOMPARE(failing.events, (QStringList{"make rts COM2", "acquire failed"}));
    QVERIFY(failing.prompts.messages.isEmpty());
    failing.controls.port = QStringLiteral("COM2");
    failing.play();
    QVERIFY(failing.waitForEnd());
    QCOMPARE(failing.events.count("acquire failed"), 2);
    QCOMPARE(failing.prompts.messages.size(), 1);
}

void PlayerTest::keyingDeviceThatVanishes_data() {
    QTest::addColumn<qint64>("playedBefore"); // -1: between sequences
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("soundStopped");

    const QString gone = QStringLiteral("/dev/ttyUSB0: Gerät entfernt");
    // Not yet keyed: as a device that cannot be keyed, the tones play on.
    QTest::newRow("before the key") << qint64(kKeyFrame - 1) << "drained: " + gone << false;
    // Keyed: nobody can say what the transmitter does, so the sequence ends.
    QTest::newRow("while keyed") << qint64(kLeadFrames) << "failed: " + gone << true;
    QTest::newRow("between sequences") << qint64(-1) << "drained" << false;
}

void PlayerTest::keyingDeviceThatVanishes() {
    QFETCH(qint64, playedBefore);
    QFETCH(QString, end);
    QFETCH(bool, soundStopped);
    Rig rig;
    rig.controls.ptt = true;
    rig.sound.held = true;
    const Failure gone(error::DeviceIo, QStringLiteral("/dev/ttyUSB0: Gerät entfernt"));
    if (playedBefore < 0) {
        rig.play();
        rig.sound.run();
        rig.sound.play(kStar01Frames);
        rig.sound.drain();
        rig.keyer->vanish(gone);
        QVERIFY(rig.prompts.messages.isEmpty());
        // The next sequence makes and acquires a new one.
        rig.play();
        QCOMPARE(rig.events.count("make rts COM1"), 2);
        QVERIFY(rig.events.endsWith("sound start 11025 Hz, wake 100 ms"));
        rig.sound.run();
        rig.sound.play(kStar01Frames);
        rig.sound.drain();
        QCOMPARE(described(rig.ended), end);
        return;
    }
    rig.play();
    rig.sound.run();
    rig.sound.play(playedBefore);
    rig.keyer->vanish(gone);
    QCOMPARE(rig.sound.active(), !soundStopped);
    if (!soundStopped) {
        rig.sound.play(kStar01Frames);
        rig.sound.drain();
    }
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(described(rig.ended), end);
    QCOMPARE(rig.prompts.messages.size(), 1);
    QCOMPARE(rig.events.count("key"), soundStopped ? 1 : 0);
}

void PlayerTest::aSequenceLongerThanTheTransmitLimitIsRefusedBeforeKeying_data() {
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("tailMs");
    QTest::addColumn<QString>("needed"); // empty: it plays

    // At pause 10 each character is 250 ms of tone and 400 ms of gap.
    QTest::newRow("29.4 s") << 45 << 150 << 0 << "";
    QTest::newRow("30.05 s") << 46 << 150 << 0 << "30,1";
    QTest::newRow("29.95 s with delay and tail") << 43 << 1000 << 1000 << "";
    QTest::newRow("30.6 s with delay and tail") << 44 << 1000 << 1000 << "30,6";
}

void PlayerTest::aSequenceLongerThanTheTransmitLimitIsRefusedBeforeKeying() {
    QFETCH(int, characters);
    QFETCH(int, delayMs);
    QFETCH(int, tailMs);
    QFETCH(QString, needed);
    Rig rig;
    rig.controls.ptt = true;
    rig.controls.pause = 10;
    const QString code(characters - 2, QLatin1Char('5'));
    rig.controls.panelEntries.accessCodes[0] = code;
    rig.station.txDelayMs = delayMs;
    rig.station.txTailMs = tailMs;

    rig.play();
    QVERIFY(rig.waitForEnd());

    if (needed.isEmpty()) {
        QCOMPARE(described(rig.ended), QStringLiteral("drained"));
        QCOMPARE(rig.controls.codesend, "*" + code + "1");
        return;
    }
    const QString reason = QStringLiteral("Die Sequenz *%1 bräuchte %2 s Sendezeit; länger als "
                                          "30 s am Stück wird nicht gesendet.")
                               .arg(code + "1", needed);
    QCOMPARE(described(rig.ended), "failed: " + reason);
    // Nothing is made, acquired or played.
    QCOMPARE(rig.seams(), QStringList{"report"});
    QCOMPARE(rig.prompts.criticalTexts(), QStringList{kModule + "\n" + reason});
}

void PlayerTest::theTransmitLimitUnkeysAStuckSequence() {
    Rig rig;
    rig.controls.ptt = true;
    rig.sound.held = true;
    rig.player.setTransmitLimit(std::chrono::milliseconds(1500));
    rig.play();
    rig.sound.run();
    rig.sound.play(kLeadFrames + 100);
    QVERIFY(rig.keyed());

    // The output stands still (it would fail by itself after a second; the limit holds even
    // if it did not).
    QVERIFY(rig.waitForEnd());

    QVERIFY(!rig.keyed());
    QCOMPARE(rig.seams().mid(rig.seams().size() - 4),
             (QStringList{"key", "sound stop", "unkey", "report"}));
    QCOMPARE(described(rig.ended),
             QStringLiteral("failed: Sender nach 1,5 s Sendezeit abgeschaltet."));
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
        rig.sound.play(kLeadFrames + kStep);
        QCOMPARE(rig.controls.codesend, QStringLiteral("*0"));
    }
    const qsizetype before = rig.events.size();

    rig.player.stop();

    // The sound is dropped, then the transmitter unkeyed, before stop() returns; the device
    // stays held.
    QCOMPARE(rig.events.mid(before),
             (running ? QStringList{"sound stop", "unkey"} : QStringList{"sound stop"}));
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(described(rig.ended), QStringLiteral("stopped"));
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(!rig.keyed());
    QVERIFY(rig.keyer->isAcquired());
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

// Reads its state as it is destroyed, while it is still whole: QObject's destroyed() comes only
// after the keyer's own destructor has run.
class KeyerNotingItsEnd : public RecordingKeyer {
  public:
    KeyerNotingItsEnd(QStringList *events, bool &keyedAtTheEnd)
        : RecordingKeyer(events), keyedAtTheEnd_(keyedAtTheEnd) {}
    ~KeyerNotingItsEnd() override { keyedAtTheEnd_ = keyed(); }

  private:
    bool &keyedAtTheEnd_;
};

void PlayerTest::destroyingThePlayerReleasesTheTransmitter() {
    QStringList events;
    RecordingSoundOutput sound(&events);
    sound.held = true;
    FakeControls controls(events);
    controls.ptt = true;
    bool keyedAtTheEnd = true;
    RecordingTransmitterLock transmitter;
    {
        Player player(
            sound,
            [&](const StationSettings &, const QString &) {
                return std::make_unique<KeyerNotingItsEnd>(&events, keyedAtTheEnd);
            },
            transmitter);
        player.play(composeSequence(QStringLiteral("11"), controls.entries()), controls,
                    StationSettings{});
        sound.run();
        sound.play(kLeadFrames);
        QVERIFY(events.contains(QStringLiteral("key")));
        QVERIFY(transmitter.held());
    }
    QCOMPARE(events.mid(events.size() - 3), (QStringList{"sound stop", "unkey", "release"}));
    QVERIFY(!keyedAtTheEnd);
    QVERIFY(!transmitter.held());
    QVERIFY(!transmitter.asked());
}

// However a keyed sequence ends, the transmitter is taken before its stream starts and given
// back after the unkey, before the end is told, so that another program's sequence can neither
// sound beside it nor be keyed off by it.
void PlayerTest::theTransmitterIsHeldFromBeforeTheStreamToTheEnd_data() {
    QTest::addColumn<QString>("ending");

    for (const char *ending :
         {"drained", "stopped", "sound failed", "keyer vanished", "transmit limit"})
        QTest::newRow(ending) << QString::fromLatin1(ending);
}

void PlayerTest::theTransmitterIsHeldFromBeforeTheStreamToTheEnd() {
    QFETCH(QString, ending);
    Rig rig;
    rig.transmitter.events = &rig.events;
    rig.controls.ptt = true;
    rig.sound.held = true;
    QObject::connect(&rig.player, &Player::finished, [&rig] { rig.events.append("finished"); });
    if (ending == "transmit limit")
        rig.player.setTransmitLimit(std::chrono::milliseconds(1100));
    rig.play();
    rig.sound.run();
    rig.sound.play(kLeadFrames);
    QVERIFY(rig.keyed());
    QVERIFY(rig.transmitter.held());

    if (ending == "drained") {
        rig.sound.play(kStar01Frames);
        rig.sound.drain();
    } else if (ending == "stopped") {
        rig.player.stop();
    } else if (ending == "sound failed") {
        rig.sound.fail();
    } else if (ending == "keyer vanished") {
        rig.keyer->vanish(Failure(error::DeviceIo, QStringLiteral("/dev/ttyUSB0: weg")));
    }
    QVERIFY(rig.waitForEnd());

    const QStringList seams = rig.seams();
    QVERIFY(!rig.transmitter.held());
    QVERIFY(!rig.transmitter.asked());
    QCOMPARE(seams.mid(0, 2), (QStringList{"transmitter ask", "transmitter take"}));
    QCOMPARE(seams.count("transmitter release"), 1);
    const qsizetype released = seams.indexOf("transmitter release");
    QVERIFY2(released > seams.lastIndexOf("unkey") && released < seams.indexOf("finished"),
             qPrintable(seams.join(", ")));
    QVERIFY(seams.indexOf("sound start 11025 Hz, wake 100 ms") > 1);
}

// Nothing of the sequence starts while another program holds the transmitter, not even its
// keying device; the wait is told once, and the sequence plays whole once it is free.
void PlayerTest::aTransmitterAnotherProgramHoldsIsWaitedFor() {
    Rig rig;
    rig.transmitter.events = &rig.events;
    rig.controls.ptt = true;
    rig.transmitter.takenBy = QStringLiteral("tarvik16-ctl play, PID 4321");
    QSignalSpy waiting(&rig.player, &Player::waiting);
    QSignalSpy waitEnded(&rig.player, &Player::waitEnded);
    rig.play();
    QTest::qWait(100);

    QVERIFY(rig.player.isPlaying());
    QVERIFY(rig.player.isWaiting());
    QVERIFY(rig.transmitter.tries > 3);
    QCOMPARE(rig.seams(), QStringList{"transmitter ask"});
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waiting[0][0].toString(), QStringLiteral("tarvik16-ctl play, PID 4321"));
    QCOMPARE(waitEnded.count(), 0);

    rig.transmitter.takenBy.clear();
    QVERIFY(rig.waitForEnd());
    QCOMPARE(rig.seams(), QStringList({"transmitter ask", "transmitter take"}) + keyedRun() +
                              QStringList{"transmitter release"});
    QCOMPARE(described(rig.ended), QStringLiteral("drained"));
    QVERIFY(rig.ended->waited >= std::chrono::milliseconds(100));
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waitEnded.count(), 1);
}

void PlayerTest::aWaitThatRunsOutSendsNothing_data() {
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no wait") << 0
                             << "Sender belegt (Bedienfeld, PID 1234): die Sequenz *01 wurde "
                                "nicht gesendet.";
    QTest::newRow("wait limit") << 300
                                << "Sender belegt (Bedienfeld, PID 1234): die Sequenz *01 wurde "
                                   "nach 0,3 s Warten nicht gesendet.";
}

void PlayerTest::aWaitThatRunsOutSendsNothing() {
    QFETCH(int, limitMs);
    QFETCH(QString, reason);
    Rig rig;
    rig.controls.ptt = true;
    rig.transmitter.takenBy = QStringLiteral("Bedienfeld, PID 1234");
    rig.player.setWaitLimit(std::chrono::milliseconds(limitMs));
    rig.play();
    QVERIFY(rig.waitForEnd());

    QCOMPARE(described(rig.ended), QStringLiteral("busy: ") + reason);
    QCOMPARE(rig.ended->failures[0].number(), error::PortInUse);
    QVERIFY(rig.ended->waited >= std::chrono::milliseconds(limitMs));
    QCOMPARE(rig.sound.starts, 0);
    QVERIFY(!rig.keyer);
    QVERIFY(!rig.transmitter.asked());
    QCOMPARE(rig.prompts.messages.size(), 1);
}

void PlayerTest::stopEndsTheWait() {
    Rig rig;
    rig.transmitter.takenBy = QStringLiteral("Bedienfeld, PID 1234");
    QSignalSpy waitEnded(&rig.player, &Player::waitEnded);
    rig.play();
    QVERIFY(rig.player.isWaiting());
    rig.player.stop();

    QCOMPARE(described(rig.ended), QStringLiteral("stopped"));
    QVERIFY(!rig.player.isPlaying());
    QVERIFY(!rig.player.isWaiting());
    QVERIFY(!rig.transmitter.asked());
    QCOMPARE(waitEnded.count(), 1);
    rig.transmitter.takenBy.clear();
    QTest::qWait(50);
    QCOMPARE(rig.sound.starts, 0);
    QVERIFY(rig.prompts.messages.isEmpty());
}

void PlayerTest::aTransmitterLockThatCannotBeUsedSendsNothing() {
    Rig rig;
    rig.controls.ptt = true;
    rig.transmitter.failAsk = true;
    rig.play();
    QVERIFY(rig.waitForEnd());

    QCOMPARE(described(rig.ended), QStringLiteral("failed: ") + rig.transmitter.failure.reason());
    QCOMPARE(rig.sound.starts, 0);
    QVERIFY(!rig.keyer);
}

QTEST_GUILESS_MAIN(PlayerTest)
#include "tst_player.moc"
