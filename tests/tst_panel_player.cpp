// SPDX-License-Identifier: GPL-3.0-or-later
// The panel and the player together, as the program wires them: what the window holds while a
// sequence plays, and what stops it.
#include "panel/command_catalogue.h"
#include "panel/command_history.h"
#include "panel/panel_player.h"
#include "panel/panel_window.h"
#include "platform/release_retries.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "platform/testing/recording_sound_output.h"
#include "platform/testing/recording_transmitter_lock.h"
#include "player/player.h"
#include "station/com_ports.h"
#include "station/station_dialog.h"
#include "station/station_keyer.h"
#include "station/station_settings.h"
#include "when_shown.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;
using namespace std::chrono_literals;

namespace {

// The frame at which the transmitter is keyed, and where the first tone starts, with the
// default station settings.
qint64 keyFrame(const SoundFormat &format) {
    return format.framesIn(Player::kKeyMargin);
}
qint64 firstTone(const SoundFormat &format) {
    return format.framesIn(Player::kKeyMargin +
                           std::chrono::milliseconds(StationSettings{}.txDelayMs));
}

// The controls that the player reads or that change them: held while commands play or wait.
QStringList heldControls() {
    QStringList names{"Command62", "Highspeed", "pause", "PTT", "Rs232", "dtmf_start"};
    for (const FunctionGroup &group : functionGroups())
        names.append(group.codeBoxName);
    return names;
}

// The command buttons: clicked while another command plays, they queue.
QStringList commandButtons() {
    QStringList names;
    for (const CatalogueCommand &command : catalogueCommands())
        names.append(command.buttonName);
    return names;
}

// A shown panel wired to a player on recording seams that give no signal by themselves: the
// test plays the sound output step by step. The station settings are stored as their
// defaults, and then the entries of `written` as they stand (key under "station/", value) as
// if written into the file by hand, and the lines `appended` after them.
struct Station {
    QStringList events;
    RecordingSoundOutput sound{&events};
    RecordingSerialPort port{&events};
    RecordingPrompts prompts{&events};
    RecordingTransmitterLock transmitter;
    Player player{sound,
                  [this](const StationSettings &station, const QString &name) {
                      return makeStationKeyer(station, name, port);
                  },
                  transmitter};
    PanelWindow window{prompts};
    QSignalSpy finished{&player, &Player::finished};
    QList<PlayedCommand> played;
    QStringList shownAtEnd; // `codesend` as each command ended, before the next one starts

    using Written = QList<std::pair<QString, QString>>;
    explicit Station(const Written &written = {}, const QByteArray &appended = {}) {
        storeStationSettings(StationSettings{});
        {
            QSettings file(configurationFile(), QSettings::IniFormat);
            for (const auto &[key, value] : written)
                file.setValue(QStringLiteral("station/") + key, value);
            file.sync();
        }
        if (!appended.isEmpty()) {
            QFile file(configurationFile());
            if (!file.open(QIODevice::Append) || file.write(appended) != appended.size())
                qWarning("cannot append to %s", qPrintable(configurationFile()));
        }
        sound.held = true;
        connectPlayer(window, player, prompts, [this](const PlayedCommand &command) {
            played.append(command);
            shownAtEnd.append(sendText());
        });
        window.setStartCharacter(QStringLiteral("*"));
        window.setAccessCode(1, QStringLiteral("6272"));
        window.setPttValue(1);
        window.show();
    }
    QWidget *child(const QString &name) const {
        auto *widget = window.findChild<QWidget *>(name);
        if (!widget)
            qWarning("no %s", qPrintable(name));
        return widget;
    }
    void click(const QString &name) const {
        QTest::mouseClick(qobject_cast<QPushButton *>(child(name)), Qt::LeftButton);
    }
    // Clicks Command1 and lets the stream run and play up to the key: RTS is up and the tones
    // are queued.
    void startSequence() {
        click(QStringLiteral("Command1"));
        sound.run();
        sound.play(keyFrame(sound.format));
    }
    // Lets the command that has just started play whole: the stream runs, RTS goes up at the
    // key, every tone sounds and the tail; then the next one waiting starts.
    void playStarted() {
        sound.run();
        sound.play(keyFrame(sound.format));
        sound.drain();
    }
    QString sendText() const { return qobject_cast<QLineEdit *>(child("codesend"))->text(); }
    // The waiting line, whole (as a screen reader reads it); empty while it is hidden.
    QString waitingLine() const {
        const auto *line = qobject_cast<QLabel *>(child("wartet"));
        return line->isVisible() ? line->accessibleName() : QString();
    }
    // The line as it stands in the menu bar shows its whole (cut) text and leaves the menus at
    // least half the width.
    bool waitingLineFits() const {
        const auto *line = qobject_cast<QLabel *>(child("wartet"));
        return line->width() >= line->sizeHint().width() &&
               line->geometry().left() >= window.width() / 2;
    }
    QStringList keyingEvents() const {
        return events.filter(QRegularExpression("^(open|close|rts|dtr)"));
    }
    // How many of the held controls are disabled: all of them while commands play or wait.
    qsizetype disabledControls() const {
        qsizetype disabled = 0;
        for (const QString &name : heldControls())
            disabled += child(name)->isEnabled() ? 0 : 1;
        return disabled;
    }
};

} // namespace

class PanelPlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsAreHeldWhileASequencePlaysAndRestoredAsTheyWere();
    void aFailureIsReportedOnceTheTransmitterIsReleased();
    void escapeStopsTheSequenceAtOnce();
    void closingThePanelStopsTheSequenceFirst();
    void programmBeendenStopsTheSequenceBeforeAnythingCloses();
    void eachCommandIsHandedOnWithHowItEnded();
    void aKeyingThatFailsIsHandedOnAsFailed();
    void unreadableKeyingIsToldAtStartAndRefusesEveryCommand();
    void unreadableLevelIsToldOnceAndItsDefaultPlays();
    void aDamagedLineAndAnUnreadableKeyingAreOneReport();
    void eachSequenceTakesTheStationSettingsStoredWhenItStarts();
    void probeSendenKeysAndPlaysAllKeysAsTheDialogShowsThem();
    void aReleaseNotConfirmedStaysInTheTitleUntilOneIs();
    void clicksWhileOnePlaysWaitTheirTurnEachKeyedOnItsOwn();
    void aFailedCommandIsReportedAndTheNextOneStillTried();
    void stoppingDropsThoseWaiting_data();
    void stoppingDropsThoseWaiting();
    void aClickBeyondFiveWaitingIsRefusedAndSaidSo();
    void aWaitForTheTransmitterShowsAndEscapeDropsIt();
    void theHistoryTellsTheWaitAndACommandNotSent();
};

void PanelPlayerTest::controlsAreHeldWhileASequencePlaysAndRestoredAsTheyWere() {
    Station station;
    // A control that was disabled before the sequence stays so after it.
    station.child("Code3")->setEnabled(false);
    const QStringList free =
        QStringList{"Code_ausblenden", "parameter", "Command56", "Command25"} + commandButtons();

    station.startSequence();
    for (const QString &name : heldControls())
        QVERIFY2(!station.child(name)->isEnabled(), qPrintable(name));
    for (const QString &name : free)
        QVERIFY2(station.child(name)->isEnabled(), qPrintable(name));
    // The window goes on working meanwhile, and shows each character as its tone starts.
    station.click("Code_ausblenden");
    QVERIFY(!station.child("Code1")->isVisible());
    station.sound.play(firstTone(station.sound.format));
    QCOMPARE(station.sendText(), QStringLiteral("*"));

    station.sound.drain();
    QCOMPARE(station.finished.count(), 1);
    QCOMPARE(station.sendText(), QStringLiteral("*62721"));
    for (const QString &name : heldControls())
        QVERIFY2(station.child(name)->isEnabled() == (name != QLatin1String("Code3")),
                 qPrintable(name));
    // The port stays held for the next sequence, RTS low.
    QCOMPARE(station.events.mid(station.events.size() - 2),
             (QStringList{"sound drained", "rts down"}));
    QVERIFY(station.port.isOpen());
    QVERIFY(!station.port.rtsHigh());
}

void PanelPlayerTest::aFailureIsReportedOnceTheTransmitterIsReleased() {
    Station station;
    station.startSequence();

    station.sound.fail();

    QCOMPARE(station.events.mid(station.events.size() - 3),
             (QStringList{"sound failed", "rts down", "report"}));
    QVERIFY(station.child("Command1")->isEnabled());
    QVERIFY(!station.port.rtsHigh());
    QCOMPARE(station.prompts.messages.size(), 1);
}

void PanelPlayerTest::escapeStopsTheSequenceAtOnce() {
    Station station;
    station.startSequence();
    station.sound.play(firstTone(station.sound.format));

    QTest::keyClick(&station.window, Qt::Key_Escape);

    QCOMPARE(station.events.mid(station.events.size() - 2),
             (QStringList{"sound stop", "rts down"}));
    QCOMPARE(station.finished.count(), 1);
    QVERIFY(!station.port.rtsHigh());
    QVERIFY(station.prompts.messages.isEmpty());
    QVERIFY(station.child("Command1")->isEnabled());
    QCOMPARE(station.sendText(), QStringLiteral("*"));
    QVERIFY(station.window.isVisible());
}

void PanelPlayerTest::closingThePanelStopsTheSequenceFirst() {
    Station station;
    station.startSequence();

    QVERIFY(station.window.close());

    QVERIFY(!station.port.rtsHigh());
    QCOMPARE(station.events.mid(station.events.size() - 2),
             (QStringList{"sound stop", "rts down"}));
    QCOMPARE(station.finished.count(), 1);
    QVERIFY(station.prompts.messages.isEmpty());
}

namespace {

// A second window that notes whether the transmitter was still keyed when it closed.
class WatchingWindow : public QWidget {
  public:
    explicit WatchingWindow(const RecordingSerialPort &port) : port_(port) {}
    bool keyedAtClose = true;

  protected:
    void closeEvent(QCloseEvent *event) override {
        keyedAtClose = port_.rtsHigh();
        QWidget::closeEvent(event);
    }

  private:
    const RecordingSerialPort &port_;
};

} // namespace

void PanelPlayerTest::programmBeendenStopsTheSequenceBeforeAnythingCloses() {
    Station station;
    WatchingWindow parameterWindow(station.port);
    parameterWindow.show();
    station.startSequence();
    QVERIFY(station.port.rtsHigh());

    QTimer::singleShot(0, &station.window, [&] { station.click("Command25"); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(!parameterWindow.keyedAtClose);
    QVERIFY(!station.port.rtsHigh());
    QVERIFY(!station.window.isVisible());
    QCOMPARE(station.finished.count(), 1);
    QVERIFY(station.prompts.messages.isEmpty());
}

// Played through, stopped by Escape, ended by a failure of the sound output: each command once,
// with its code, the caption of the button clicked as it was shown (a renamed output; "120" of
// the two buttons sharing code 69) and whether PTT was ticked when it started.
void PanelPlayerTest::eachCommandIsHandedOnWithHowItEnded() {
    Station station;
    station.window.setOutputCaption(0, QStringLiteral("Relais  Nord ein"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    station.startSequence();
    station.sound.drain();
    station.window.setPttValue(0);
    station.click(QStringLiteral("Command12"));
    station.sound.run();
    QTest::keyClick(&station.window, Qt::Key_Escape);
    station.click(QStringLiteral("Command54"));
    station.sound.run();
    station.sound.fail();

    QCOMPARE(station.finished.count(), 3);
    QCOMPARE(station.played.size(), 3);
    using End = PlayedCommand::End;
    using Keying = PlayedCommand::Keying;
    const QList<std::tuple<QString, QString, Keying, End>> expected{
        {"11", "Relais  Nord ein", Keying::Keyed, End::Played},
        {"14", "Output 2 ein", Keying::NotTicked, End::Stopped},
        {"69", "120", Keying::NotTicked, End::Failed}};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const PlayedCommand &command = station.played[i];
        QCOMPARE(command.code, std::get<0>(expected[i]));
        QCOMPARE(command.caption, std::get<1>(expected[i]));
        QCOMPARE(command.keying, std::get<2>(expected[i]));
        QCOMPARE(command.end, std::get<3>(expected[i]));
        QVERIFY(command.when >= before && command.when <= QDateTime::currentDateTime());
    }
}

// PTT ticked but RTS cannot be raised: the tones still play, and the history must not say the
// command went out keyed.
void PanelPlayerTest::aKeyingThatFailsIsHandedOnAsFailed() {
    Station station;
    station.port.rtsFailure = Failure(error::DeviceIo, QStringLiteral("RTS weg"));
    station.click(QStringLiteral("Command1"));
    station.sound.run();
    station.sound.play(keyFrame(station.sound.format));
    station.sound.drain();

    QCOMPARE(station.played.size(), 1);
    QCOMPARE(station.played[0].keying, PlayedCommand::Keying::Failed);
    QCOMPARE(station.played[0].end, PlayedCommand::End::Played);
    QVERIFY(!commandHistoryLine(station.played[0]).contains(QStringLiteral("mit PTT")));
    QVERIFY(!station.port.rtsHigh());
}

// A station set to CAT whose method reads "KAT": one box at the start names key and value;
// every command is then refused with nothing opened, keyed or played, until the file is right.
void PanelPlayerTest::unreadableKeyingIsToldAtStartAndRefusesEveryCommand() {
    Station station(Station::Written{{"keying", "KAT"}, {"levelDbfs", "laut"}});
    const auto restore = qScopeGuard([] { storeStationSettings(StationSettings{}); });
    QCOMPARE(station.prompts.log.size(), 1);
    const QString told = station.prompts.log[0];
    QVERIFY2(told.contains(QStringLiteral("station/keying = „KAT“")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("station/levelDbfs = „laut“ (es gilt -12)")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("Sender und Ton")), qPrintable(told));

    station.click(QStringLiteral("Command1"));
    station.click(QStringLiteral("Command1"));
    QCOMPARE(station.prompts.log.size(), 3);
    QVERIFY2(!station.prompts.log[2].contains(QStringLiteral("KAT")),
             qPrintable(station.prompts.log[2]));
    QCOMPARE(station.port.opens, 0);
    QCOMPARE(station.sound.starts, 0);
    QCOMPARE(station.finished.count(), 0);
    QVERIFY(station.played.isEmpty());

    storeStationSettings(StationSettings{});
    station.startSequence();
    QVERIFY(station.port.rtsHigh());
    station.sound.drain();
    QCOMPARE(station.played.size(), 1);
    QCOMPARE(station.prompts.log.size(), 3);
}

// A file with a damaged line whose keying cannot be read either: one report at the start says
// both, not one box for each.
void PanelPlayerTest::aDamagedLineAndAnUnreadableKeyingAreOneReport() {
    Station station(Station::Written{{"keying", "rst"}}, "[ports]\nCOM2=\"/dev/ttyUSB1\n");
    const auto restore = qScopeGuard([] {
        QFile::remove(configurationFile());
        storeStationSettings(StationSettings{});
    });
    QCOMPARE(station.prompts.messages.size(), 1);
    const QString told = station.prompts.messages[0].text;
    QVERIFY2(told.startsWith(QStringLiteral("Fehler im Modul Sender und Ton 380\n")),
             qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("station/keying = „rst“ (Tastung)")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("Die Datei der Einstellungen ist beschädigt")),
             qPrintable(told));
}

// A harmless entry: told once at the start, its default plays and keys, and no command after
// it tells it again.
void PanelPlayerTest::unreadableLevelIsToldOnceAndItsDefaultPlays() {
    Station station(Station::Written{{"txDelayMs", "2000"}});
    const auto restore = qScopeGuard([] { storeStationSettings(StationSettings{}); });
    QCOMPARE(station.prompts.log.size(), 1);
    QVERIFY2(
        station.prompts.log[0].contains(QStringLiteral("station/txDelayMs = „2000“ (es gilt 150)")),
        qPrintable(station.prompts.log[0]));
    for (int i = 0; i < 2; ++i) {
        station.click(QStringLiteral("Command1"));
        station.sound.run();
        station.sound.play(firstTone(station.sound.format));
        QCOMPARE(station.sendText(), QStringLiteral("*"));
        QVERIFY(station.port.rtsHigh());
        station.sound.drain();
    }
    QCOMPARE(station.played.size(), 2);
    QCOMPARE(station.prompts.log.size(), 1);
}

// The dialog may change the settings between two sequences: the next one keys and leads as
// they say now.
void PanelPlayerTest::eachSequenceTakesTheStationSettingsStoredWhenItStarts() {
    Station station;
    station.startSequence();
    station.sound.drain();
    StationSettings changed;
    changed.keying = StationSettings::Keying::Dtr;
    changed.txDelayMs = 500;
    storeStationSettings(changed);
    const auto restore = qScopeGuard([] { storeStationSettings(StationSettings{}); });
    const qsizetype before = station.events.size();

    station.click(QStringLiteral("Command1"));
    station.sound.run();
    const qint64 first = station.sound.format.framesIn(Player::kKeyMargin + 500ms);
    station.sound.play(first - 1);
    QCOMPARE(station.sendText(), QString());
    station.sound.play(first);
    QCOMPARE(station.sendText(), QStringLiteral("*"));

    // The RTS keyer is given back and a DTR keyer takes the port, DTR keyed.
    QCOMPARE(station.events.mid(before).filter(QRegularExpression("^(open|close|rts|dtr)")),
             (QStringList{"rts down", "close", "open COM1 9600 none", "dtr down", "dtr up"}));
    QTest::keyClick(&station.window, Qt::Key_Escape);
}

// "Probe senden" goes through the panel's player: keyed on the panel's port as a command would
// be, all 16 keys at the settings the dialog shows (not yet stored), and no command is handed
// on to the history.
void PanelPlayerTest::probeSendenKeysAndPlaysAllKeysAsTheDialogShowsThem() {
    Station station;
    QString shownWhileKeyed;
    bool rtsWhileKeyed = false;
    bool buttonBackAfterwards = false;
    whenShown<StationDialog>([&](StationDialog *dialog) {
        dialog->findChild<QDoubleSpinBox *>(QStringLiteral("level"))->setValue(-20.0);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("probeSenden")),
                          Qt::LeftButton);
        station.sound.run();
        station.sound.play(keyFrame(station.sound.format));
        rtsWhileKeyed = station.port.rtsHigh();
        station.sound.drain();
        shownWhileKeyed = station.sendText();
        buttonBackAfterwards =
            dialog->findChild<QPushButton *>(QStringLiteral("probeSenden"))->isEnabled();
        dialog->reject();
    });
    station.window.findChild<QAction *>(QStringLiteral("senderUndTon"))->trigger();

    QVERIFY(rtsWhileKeyed);
    QVERIFY(!station.port.rtsHigh());
    QCOMPARE(shownWhileKeyed, kProbeKeys);
    QVERIFY(buttonBackAfterwards);
    // -20 dBFS is not the clips' own level: the probe's sound is made anew, 16 bits a sample.
    QCOMPARE(station.sound.format.bitsPerSample, 16);
    QVERIFY(station.played.isEmpty());
    QVERIFY2(station.prompts.log.isEmpty(), qPrintable(station.prompts.log.join(u'\n')));
    QCOMPARE(loadStationSettings(), StationSettings{});
}

// While a release is tried again, and after it was given up, the title says the transmitter may
// still be keyed, whatever else it names; a confirmed release takes that away.
void PanelPlayerTest::aReleaseNotConfirmedStaysInTheTitleUntilOneIs() {
    Station station;
    const QString warning = QStringLiteral(" – SENDER MÖGLICHERWEISE NOCH AUF SENDEN");
    const QString caption = station.window.windowTitle();
    QVERIFY(!caption.contains(warning));
    ReleaseRetries &retries = ReleaseRetries::instance();

    retries.begin();
    QCOMPARE(station.window.windowTitle(), caption + warning);
    retries.settle(false);
    station.window.setRepeaterName(QStringLiteral("Kahlberg"));
    QCOMPARE(station.window.windowTitle(),
             caption + QStringLiteral(" – Relais Kahlberg") + warning);
    retries.confirmed();
    QCOMPARE(station.window.windowTitle(), caption + QStringLiteral(" – Relais Kahlberg"));

    retries.begin();
    retries.settle(true);
    QCOMPARE(station.window.windowTitle(), caption + QStringLiteral(" – Relais Kahlberg"));
}

// Two commands clicked while the first plays: named in the waiting line while they wait, then
// each played in turn as a command of its own, RTS raised and lowered for each; the held
// controls come back only after the last one.
void PanelPlayerTest::clicksWhileOnePlaysWaitTheirTurnEachKeyedOnItsOwn() {
    Station station;
    station.startSequence();
    station.click(QStringLiteral("Command12"));
    station.click(QStringLiteral("Command13"));
    QCOMPARE(station.waitingLine(), QStringLiteral("Wartet (2): Output 2 ein, Output 2 aus"));
    QCOMPARE(station.child("wartet")->property("text").toString(), station.waitingLine());
    QVERIFY(station.waitingLineFits());
    QCOMPARE(station.sound.starts, 1);

    QStringList lines;
    station.sound.drain();
    for (int next = 0; next < 2; ++next) {
        lines.append(station.waitingLine());
        QCOMPARE(station.disabledControls(), heldControls().size());
        station.playStarted();
    }
    lines.append(station.waitingLine());

    QCOMPARE(station.shownAtEnd, (QStringList{"*62721", "*62724", "*62725"}));
    QCOMPARE(lines, (QStringList{"Wartet (1): Output 2 aus", "", ""}));
    QCOMPARE(station.keyingEvents(),
             (QStringList{"open COM1 9600 none", "rts down", "rts up", "rts down", "rts up",
                          "rts down", "rts up", "rts down"}));
    QCOMPARE(station.played.size(), 3);
    for (const PlayedCommand &command : std::as_const(station.played))
        QCOMPARE(command.end, PlayedCommand::End::Played);
    QCOMPARE(station.played.last().code, QStringLiteral("15"));
    QCOMPARE(station.disabledControls(), 0);
    QVERIFY(station.prompts.log.isEmpty());
}

// The first fails while it plays, the second cannot be played at all (an access code with a
// character that has no tone); each is reported, with the transmitter released, before the
// next is tried, and the third still plays.
void PanelPlayerTest::aFailedCommandIsReportedAndTheNextOneStillTried() {
    Station station;
    station.window.setAccessCode(2, QStringLiteral("62x3"));
    station.startSequence();
    station.click(QStringLiteral("Command24"));
    station.click(QStringLiteral("Command12"));

    station.sound.fail();

    QCOMPARE(station.events.filter(QRegularExpression("^(sound (start|failed)|rts|report)")),
             (QStringList{"rts down", "sound start 11025 Hz, wake 100 ms", "rts up", "sound failed",
                          "rts down", "report", "report", "sound start 11025 Hz, wake 100 ms"}));
    station.playStarted();
    QCOMPARE(station.sendText(), QStringLiteral("*62724"));
    using End = PlayedCommand::End;
    QCOMPARE(station.played.size(), 3);
    QCOMPARE(station.played[0].end, End::Failed);
    QCOMPARE(station.played[1].code, QStringLiteral("21"));
    QCOMPARE(station.played[1].end, End::Failed);
    QCOMPARE(station.played[2].end, End::Played);
    QCOMPARE(station.prompts.messages.size(), 2);
    QVERIFY(!station.port.rtsHigh());
    QCOMPARE(station.disabledControls(), 0);
}

void PanelPlayerTest::stoppingDropsThoseWaiting_data() {
    QTest::addColumn<bool>("closing");
    QTest::newRow("Escape") << false;
    QTest::newRow("closing the panel") << true;
}

// The one playing is stopped and those waiting never sound; after Escape the panel is idle, names
// the command stopped, and the next click plays at once.
void PanelPlayerTest::stoppingDropsThoseWaiting() {
    QFETCH(bool, closing);
    Station station;
    station.startSequence();
    station.click(QStringLiteral("Command12"));
    station.click(QStringLiteral("Command13"));

    if (closing)
        QVERIFY(station.window.close());
    else
        QTest::keyClick(&station.window, Qt::Key_Escape);
    QCoreApplication::processEvents();

    QCOMPARE(station.events.mid(station.events.size() - 2),
             (QStringList{"sound stop", "rts down"}));
    QCOMPARE(station.sound.starts, 1);
    QCOMPARE(station.played.size(), 1);
    QCOMPARE(station.played[0].end, PlayedCommand::End::Stopped);
    QCOMPARE(station.disabledControls(), 0);
    QVERIFY(station.prompts.messages.isEmpty());
    if (closing)
        return;
    // The part sent stays in "SendeCode"; the line says that the rest was called off.
    QCOMPARE(station.waitingLine(), QStringLiteral("Abgebrochen: Output 1ein"));
    station.click(QStringLiteral("Command13"));
    QCOMPARE(station.sound.starts, 2);
    QCOMPARE(station.waitingLine(), QString());
    QTest::keyClick(&station.window, Qt::Key_Escape);
}

// Five wait already: the sixth click is refused, said so in the waiting line, and not played
// later; the five play.
void PanelPlayerTest::aClickBeyondFiveWaitingIsRefusedAndSaidSo() {
    Station station;
    station.startSequence();
    for (int click = 0; click < 5; ++click)
        station.click(QStringLiteral("Command10"));
    station.click(QStringLiteral("Command13"));
    QCOMPARE(station.waitingLine(),
             QStringLiteral("Nicht angenommen, schon 5 warten: Output 2 aus; Wartet (5): "
                            "Output 1aus, Output 1aus, Output 1aus, Output 1aus, Output 1aus"));
    QVERIFY(station.waitingLineFits());

    station.sound.drain();
    QCOMPARE(station.waitingLine(),
             QStringLiteral("Wartet (4): Output 1aus, Output 1aus, Output 1aus, "
                            "Output 1aus"));
    QVERIFY(station.waitingLineFits());
    for (int next = 0; next < 5; ++next) {
        station.playStarted();
    }
    QCOMPARE(station.played.size(), 6);
    QCOMPARE(station.played.last().code, QStringLiteral("12"));
    QCOMPARE(station.disabledControls(), 0);
}

// Another program holds the transmitter: the command clicked waits for it, named with the
// holder in the waiting line before those clicked after it, with the controls held; Escape drops
// the wait with the rest, and nothing sounds once the transmitter is free.
void PanelPlayerTest::aWaitForTheTransmitterShowsAndEscapeDropsIt() {
    Station station;
    station.transmitter.takenBy = QStringLiteral("tarvik16-ctl play, PID 4321");
    station.click(QStringLiteral("Command12"));
    station.click(QStringLiteral("Command13"));

    QCOMPARE(
        station.waitingLine(),
        QStringLiteral("Wartet (2) auf den Sender (tarvik16-ctl play, PID 4321): Output 2 ein, "
                       "Output 2 aus"));
    QCOMPARE(station.sound.starts, 0);
    QCOMPARE(station.disabledControls(), heldControls().size());

    QTest::keyClick(&station.window, Qt::Key_Escape);
    QCOMPARE(station.waitingLine(), QStringLiteral("Abgebrochen: Output 2 ein"));
    QCOMPARE(station.played.size(), 1);
    QCOMPARE(station.played[0].end, PlayedCommand::End::Stopped);
    QVERIFY(!station.transmitter.asked());
    QCOMPARE(station.disabledControls(), 0);
    station.transmitter.takenBy.clear();
    QTest::qWait(50);
    QCOMPARE(station.sound.starts, 0);
    QVERIFY(station.prompts.messages.isEmpty());
}

// A command that never got the transmitter is reported and kept as not sent, and the one behind
// it is still tried; one that got it late keeps how long it waited.
void PanelPlayerTest::theHistoryTellsTheWaitAndACommandNotSent() {
    Station station;
    station.transmitter.takenBy = QStringLiteral("tarvik16-ctl play, PID 4321");
    station.player.setWaitLimit(200ms);
    station.click(QStringLiteral("Command12"));
    station.click(QStringLiteral("Command13"));

    QTRY_COMPARE(station.played.size(), 1);
    QCOMPARE(station.played[0].end, PlayedCommand::End::NotSent);
    QCOMPARE(station.prompts.messages.size(), 1);
    QVERIFY(station.prompts.messages[0].text.contains(
        QStringLiteral("Sender belegt (tarvik16-ctl play, PID 4321): die Sequenz *62724 wurde "
                       "nach 0,2 s Warten nicht gesendet.")));
    QVERIFY(station.waitingLine().contains(QStringLiteral(") auf den Sender")));
    QTest::qWait(100);
    station.transmitter.takenBy.clear();
    QTRY_COMPARE(station.sound.starts, 1);
    station.playStarted();

    QCOMPARE(station.played.size(), 2);
    QCOMPARE(station.played[1].end, PlayedCommand::End::Played);
    QVERIFY(station.played[1].waited >= 100ms);
    const QRegularExpression notSent("\\tmit PTT\\tnicht gesendet\\tgewartet 0,[2-9] s$");
    const QRegularExpression waited("\\tmit PTT\\tgespielt\\tgewartet 0,[1-9] s$");
    QVERIFY2(notSent.match(commandHistoryLine(station.played[0])).hasMatch(),
             qPrintable(commandHistoryLine(station.played[0])));
    QVERIFY2(waited.match(commandHistoryLine(station.played[1])).hasMatch(),
             qPrintable(commandHistoryLine(station.played[1])));
    QCOMPARE(station.waitingLine(), QString());
}

QTEST_MAIN(PanelPlayerTest)
#include "tst_panel_player.moc"
