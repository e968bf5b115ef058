// The panel and the player together, as the program wires them: what the window holds while a
// sequence plays, and what stops it.
#include "panel/command_catalogue.h"
#include "panel/panel_player.h"
#include "panel/panel_window.h"
#include "panel/player.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "platform/testing/recording_sound_output.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// A shown panel wired to a player on recording seams that give no signal by themselves: the
// test plays the sound output step by step.
struct Station {
    QStringList events;
    RecordingSoundOutput sound{&events};
    RecordingSerialPort port{&events};
    RecordingPrompts prompts{&events};
    Player player{sound, port};
    PanelWindow window{prompts};
    QSignalSpy finished{&player, &Player::finished};

    Station() {
        sound.held = true;
        connectPlayer(window, player, prompts);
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
    // Clicks Command1 and lets the stream run: RTS is up and the tones are queued.
    void startSequence() {
        click(QStringLiteral("Command1"));
        sound.run();
    }
    QString sendText() const { return qobject_cast<QLineEdit *>(child("codesend"))->text(); }
};

// The controls that start a sequence or that the player reads.
QStringList heldControls() {
    QStringList names{"Command62", "Highspeed", "pause", "PTT", "Rs232", "dtmf_start"};
    for (const FunctionGroup &group : functionGroups())
        names.append(group.codeBoxName);
    for (const CatalogueCommand &command : catalogueCommands())
        names.append(command.buttonName);
    return names;
}

} // namespace

class PanelPlayerTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsAreHeldWhileASequencePlaysAndRestoredAsTheyWere();
    void aFailureIsReportedOnceTheTransmitterIsReleased();
    void escapeStopsTheSequenceAtOnce();
    void closingThePanelStopsTheSequenceFirst();
    void programmBeendenStopsTheSequenceBeforeAnythingCloses();
};

void PanelPlayerTest::controlsAreHeldWhileASequencePlaysAndRestoredAsTheyWere() {
    Station station;
    // A control that was disabled before the sequence stays so after it.
    station.child("Code3")->setEnabled(false);
    const QStringList free{"Code_ausblenden", "parameter", "Command56", "Command25"};

    station.startSequence();
    for (const QString &name : heldControls())
        QVERIFY2(!station.child(name)->isEnabled(), qPrintable(name));
    for (const QString &name : free)
        QVERIFY2(station.child(name)->isEnabled(), qPrintable(name));
    // The window goes on working meanwhile, and shows each character as its tone starts.
    station.click("Code_ausblenden");
    QVERIFY(!station.child("Code1")->isVisible());
    station.sound.play(station.sound.format.framesIn(Player::kPttLead) + 1);
    QCOMPARE(station.sendText(), QStringLiteral("*"));

    station.sound.drain();
    QCOMPARE(station.finished.count(), 1);
    QCOMPARE(station.sendText(), QStringLiteral("*62721"));
    for (const QString &name : heldControls())
        QVERIFY2(station.child(name)->isEnabled() == (name != QLatin1String("Code3")),
                 qPrintable(name));
    QCOMPARE(station.events.mid(station.events.size() - 3),
             (QStringList{"sound drained", "rts down", "close"}));
    QVERIFY(!station.port.rtsHigh());
}

void PanelPlayerTest::aFailureIsReportedOnceTheTransmitterIsReleased() {
    Station station;
    station.startSequence();

    station.sound.fail();

    QCOMPARE(station.events.mid(station.events.size() - 4),
             (QStringList{"sound failed", "rts down", "close", "report"}));
    QVERIFY(station.child("Command1")->isEnabled());
    QVERIFY(!station.port.rtsHigh());
    QCOMPARE(station.prompts.messages.size(), 1);
}

void PanelPlayerTest::escapeStopsTheSequenceAtOnce() {
    Station station;
    station.startSequence();
    station.sound.play(station.sound.format.framesIn(Player::kPttLead) + 1);

    QTest::keyClick(&station.window, Qt::Key_Escape);

    QCOMPARE(station.events.mid(station.events.size() - 3),
             (QStringList{"sound stop", "rts down", "close"}));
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

    QVERIFY(!station.port.isOpen());
    QVERIFY(!station.port.rtsHigh());
    QCOMPARE(station.events.mid(station.events.size() - 3),
             (QStringList{"sound stop", "rts down", "close"}));
    QCOMPARE(station.finished.count(), 1);
    QVERIFY(station.prompts.messages.isEmpty());
}

namespace {

// A second window that notes whether the transmitter was still keyed when it closed.
class WatchingWindow : public QWidget {
  public:
    explicit WatchingWindow(const RecordingSerialPort &port) : port_(port) {}
    bool portOpenAtClose = true;

  protected:
    void closeEvent(QCloseEvent *event) override {
        portOpenAtClose = port_.isOpen();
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
    QVERIFY(station.port.isOpen());

    QTimer::singleShot(0, &station.window, [&] { station.click("Command25"); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(!parameterWindow.portOpenAtClose);
    QVERIFY(!station.port.rtsHigh());
    QVERIFY(!station.window.isVisible());
    QCOMPARE(station.finished.count(), 1);
    QVERIFY(station.prompts.messages.isEmpty());
}

QTEST_MAIN(PanelPlayerTest)
#include "tst_panel_player.moc"
