// The panel and the player on the real sound output, against the private sound server that
// real_sound.sh starts: a server that stops mid-sequence, no server at all, and Escape in the
// middle of a sequence. PTT goes to a recording port, which keeps the order of RTS and reports.
// Environment: PULSE_SERVER (the server), PULSE_PID (its process), TARVIK_RECORDING (what the
// server plays, raw s16le mono at 22050 Hz).
#include "panel/panel_player.h"
#include "panel/panel_window.h"
#include "panel/player.h"
#include "platform/alsa_sound_output.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// The panel as the program wires it, with the real sound output and PTT ticked.
struct Station {
    QStringList events;
    AlsaSoundOutput sound;
    RecordingSerialPort port{&events};
    RecordingPrompts prompts{&events};
    Player player{sound, port, prompts};
    PanelWindow window{prompts};
    QSignalSpy finished{&player, &Player::finished};

    explicit Station(int pause) {
        connectPlayer(window, player);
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

qint64 recordingSize() {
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

// Sends the sound server a signal, and SIGCONT again when it goes out of scope.
class ServerStop {
  public:
    ServerStop() : pid_(qEnvironmentVariableIntValue("PULSE_PID")) {
        stopped_ = pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
    }
    ~ServerStop() {
        if (stopped_)
            ::kill(pid_, SIGCONT);
    }
    bool stopped() const { return stopped_; }

  private:
    pid_t pid_;
    bool stopped_ = false;
};

} // namespace

class PanelOnAirTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void noServerGivesOneReportWithTheTransmitterReleased();
    void escapeStopsTheToneAtOnceAndLeavesAPrefix();
    void stalledServerIsGivenUpWhileTheWindowLives();
};

void PanelOnAirTest::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("PULSE_PID") ||
        qEnvironmentVariableIsEmpty("TARVIK_RECORDING"))
        QFAIL("run by tests/e2e/real_sound.sh, which starts the sound server");
}

void PanelOnAirTest::noServerGivesOneReportWithTheTransmitterReleased() {
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/tarvik-no-sound-server");
    Station station(1);
    station.click(QStringLiteral("Command1"));
    QVERIFY(station.finished.wait(20000));
    qputenv("PULSE_SERVER", server);

    QCOMPARE(station.events, (QStringList{"open COM1 9600 none", "rts down", "close", "report"}));
    QCOMPARE(station.prompts.messages.size(), 1);
    qInfo("%s", qPrintable(station.prompts.messages.first().text));
}

void PanelOnAirTest::escapeStopsTheToneAtOnceAndLeavesAPrefix() {
    Station station(5);
    const qint64 from = recordingSize();
    station.click(QStringLiteral("Command1"));
    QTRY_VERIFY_WITH_TIMEOUT(station.sendText().size() >= 3, 20000);

    QTest::keyClick(&station.window, Qt::Key_Escape);

    QCOMPARE(station.events.mid(station.events.size() - 2), (QStringList{"rts down", "close"}));
    QVERIFY(!station.player.isPlaying());
    QVERIFY(station.prompts.messages.isEmpty());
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

    // At most the rest of the sequence (under 4 s) and a second: far less than this.
    QVERIFY(station.finished.wait(20000));
    qInfo("given up after %lld ms, %d ticks meanwhile", clock.elapsed(), ticks);
    QVERIFY(ticks >= 10);
    QCOMPARE(station.events.mid(station.events.size() - 3),
             (QStringList{"rts down", "close", "report"}));
    QCOMPARE(station.prompts.messages.size(), 1);
    QVERIFY(!station.port.isOpen());
}

QTEST_MAIN(PanelOnAirTest)
#include "panel_on_air.moc"
