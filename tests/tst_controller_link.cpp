// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter window's four link operations on a recording port: what goes on the wire, what
// the window shows, and how each failure ends an operation.

#include "parameters/controller_link.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_table.h"
#include "parameters/parameter_window.h"
#include "platform/failure.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <utility>

using namespace tarvik;
using namespace std::chrono_literals;
using tarvik::testing::RecordingPrompts;
using tarvik::testing::RecordingSerialPort;

using Chunks = QList<QByteArray>;

namespace {

const QString kReadDone = QStringLiteral("Daten aus Tarvik erfolgreich ausgelesen!");
const QString kReadIncomplete = QStringLiteral("Daten aus Tarvik unvollständig ausgelesen!");

// The 26 entries of a parameter reply with the window's defaults.
const QByteArray kDefaultEntries =
    "A=800\r\nB=80\r\nC=QZ7RTM\r\nD=6000\r\nE=36000\r\nF=20\r\nG=300\r\nH=9000\r\nI=70\r\n"
    "J=3000\r\nK1=5791\r\nK2=5792\r\nK3=5793\r\nK4=5795\r\nK5=5796\r\nK6=5797\r\nM=100\r\n"
    "N=*\r\nO=2\r\nP=1750\r\nQ=100\r\nR=3\r\nT=AURORA  \r\nU=EINBRUCH\r\nX=11111111\r\n"
    "Y=00000000\r\n";

// The 26 lines of the window's defaults, as the controller receives them.
const QStringList kDefaultLines{
    "A:800;\r\n",    "B:80;\r\n",     "C:QZ7RTM;\r\n",   "D:6000;\r\n",     "E:36000;\r\n",
    "F:20;\r\n",     "G:300;\r\n",    "H:9000;\r\n",     "I:70;\r\n",       "J:3000;\r\n",
    "K:1,5791;\r\n", "K:2,5792;\r\n", "K:3,5793;\r\n",   "K:4,5795;\r\n",   "K:5,5796;\r\n",
    "K:6,5797;\r\n", "M:100;\r\n",    "N:*;\r\n",        "O:2;\r\n",        "P:1750;\r\n",
    "Q:100;\r\n",    "R:30;\r\n",     "T:AURORA  ;\r\n", "U:EINBRUCH;\r\n", "X:255;\r\n",
    "Y:0;\r\n"};

QString escaped(const QString &text) {
    return RecordingSerialPort::escaped(text.toLatin1());
}

// In a script: a wait that runs out while the next chunk arrives, as when the program is held
// up; the chunk then waits in the driver, where a read takes it without waiting.
const QByteArray kLateInTheDriver = "<late, in the driver>";

// A recording port with more to its script: an empty chunk is a wait that finds nothing, a
// write or the close can fail, and the test can look in while the operation waits.
class ScriptedPort : public RecordingSerialPort {
  public:
    explicit ScriptedPort(QStringList *events) : RecordingSerialPort(events), events_(events) {}

    bool waitForInput(int timeoutMs) override {
        if (duringWait)
            duringWait();
        if (isOpen() && !input.isEmpty() && input.head() == kLateInTheDriver) {
            input.dequeue();
            inDriver_ += input.isEmpty() ? QByteArray() : input.dequeue();
            events_->append(QStringLiteral("input none"));
            return false;
        }
        if (isOpen() && !input.isEmpty() && input.head().isEmpty()) {
            input.dequeue();
            events_->append(QStringLiteral("input none"));
            return false;
        }
        return RecordingSerialPort::waitForInput(timeoutMs);
    }

    QByteArray readAll() override {
        return RecordingSerialPort::readAll() + std::exchange(inDriver_, {});
    }

    void write(const QByteArray &bytes) override {
        if (++writes == failingWrite) {
            events_->append(QStringLiteral("write %1 failed").arg(escaped(bytes)));
            throw Failure(error::DeviceIo, QStringLiteral("/dev/pts/9: Verbindung verloren"));
        }
        RecordingSerialPort::write(bytes);
    }

    // Closed in any case, as the real port is, and then tells of the loss.
    void close() override {
        const bool wasOpen = isOpen();
        RecordingSerialPort::close();
        if (wasOpen && closeFailure)
            throw *closeFailure;
    }

    std::function<void()> duringWait;
    int failingWrite = 0; // counted from 1 over all writes; 0: none fails
    std::optional<Failure> closeFailure;
    int writes = 0;

  private:
    QStringList *events_;
    QByteArray inDriver_;
};

// Recording prompts that let the test look at the window while a message shows.
class WatchingPrompts : public RecordingPrompts {
  public:
    void message(Icon icon, const QString &title, const QString &text) override {
        if (whileShown)
            whileShown();
        RecordingPrompts::message(icon, title, text);
    }
    std::function<void()> whileShown;
};

// A parameter window whose link goes through a scripted port, with short times: the port's
// empty waits count as the time they were given.
struct Linked {
    QStringList events;
    WatchingPrompts prompts;
    ScriptedPort *port = new ScriptedPort(&events);
    ParameterWindow window{prompts, std::unique_ptr<SerialPort>(port)};

    Linked() {
        window.link().setTiming({.limit = 300ms, .quietAfterOk = 200ms, .stopCheck = 100ms});
    }

    QPushButton *button(const QString &name) const { return window.findChild<QPushButton *>(name); }
    void click(const QString &name) const { button(name)->click(); }
    void script(const Chunks &chunks) {
        for (const QByteArray &chunk : chunks)
            port->input.enqueue(chunk);
    }
    // The six operation buttons as the operator finds them: those shown and usable.
    QStringList offered() const {
        QStringList names;
        for (const char *name : {"Datei_lesen", "Daten_aus_Tarvik", "Daten_in_Datei_speichern",
                                 "Daten_in_Tarvik_speichern", "Command5", "Command7"})
            if (!button(name)->isHidden() && button(name)->isEnabled())
                names.append(name);
        return names;
    }
};

const QStringList kAllOffered{
    "Datei_lesen", "Daten_aus_Tarvik", "Daten_in_Datei_speichern", "Daten_in_Tarvik_speichern",
    "Command5",    "Command7"};

QString moduleOf(const QString &button) {
    if (button == u"Command5")
        return QStringLiteral("Fehler im Modul Versionsabfrage ");
    if (button == u"Command7")
        return QStringLiteral("Fehler im Modul EEProm-Speichern ");
    if (button == u"Daten_aus_Tarvik")
        return QStringLiteral("Fehler im Modul Daten_aus_Tarvik");
    return QStringLiteral("Fehler im Modul Daten_in_Tarvik_speichern ");
}

} // namespace

class ControllerLinkTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void requests_data();
    void requests();
    void sendFillsAndTrimsValues();
    void readPutsTheReplyIntoTheBoxes();
    void readWithMissingKeysIsNoSuccess();
    void okInsideAValue_data();
    void okInsideAValue();
    void failedVersionCutIsNoSuccess();
    void openFailureIsReportedOnce_data();
    void openFailureIsReportedOnce();
    void replyFailuresEndTheOperation_data();
    void replyFailuresEndTheOperation();
    void failedLines_data();
    void failedLines();
    void oneOperationAtATime();
    void theWindowShowsThatItWaits_data();
    void theWindowShowsThatItWaits();
    void statusLineCountsDownTheWait();
    void versionBoxTellsTheWholeText();
    void buttonsComeBackAfterTheMessage_data();
    void buttonsComeBackAfterTheMessage();
    void closingTheWindowEndsTheWait();
    void successesLeaveTheirHistory();

  private:
    std::unique_ptr<QTemporaryDir> data_;
};

// Each test has a data folder of its own for the history.
void ControllerLinkTest::init() {
    data_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", data_->path().toLocal8Bit());
}

void ControllerLinkTest::requests_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("port");
    QTest::addColumn<Chunks>("input");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QString>("version"); // the text of Version afterwards

    QTest::newRow("version query")
        << "Command5"
        << "COM1" << Chunks{"Relais X1\r\nOK"}
        << QStringList{"open COM1 9600 rts/cts",
                       "write \\r\\n",
                       "clear input",
                       "write V:\\r\\n",
                       "clear input",
                       "write V:\\r\\n",
                       "clear input",
                       "input Relais X1\\r\\nOK",
                       "close"}
        << QStringList{"info|TARVIK16|Version erfolgreich ausgelesen!"} << "Relais X";

    QTest::newRow("EEPROM store on COM2")
        << "Command7"
        << "COM2" << Chunks{}
        << QStringList{"open COM2 9600 rts/cts", "write L:;\\r\\n", "write S:;\\r\\n", "close"}
        << QStringList{"info|TARVIK16|Daten wurden im EEProm gespeichert!"} << "Version";

    QTest::newRow("read, com1 in small letters is COM2")
        << "Daten_aus_Tarvik"
        << "com1" << Chunks{"Tarvik Parameter\r\nA=1200\r\n", kDefaultEntries + "OK\r\n"}
        << QStringList{"open COM2 9600 rts/cts",
                       "write @:\\r\\n",
                       "clear input",
                       "input Tarvik Parameter\\r\\nA=1200\\r\\n",
                       "input " + RecordingSerialPort::escaped(kDefaultEntries + "OK\r\n"),
                       "close"}
        << QStringList{"info|TARVIK16|Tarvik Parameter\r\nA=1200\r\n" + kDefaultEntries + "OK\r\n" +
                       kReadDone}
        << "Version";

    QStringList send{"open COM1 9600 rts/cts"};
    for (const QString &line : kDefaultLines)
        send.append("write " + escaped(line));
    send.append("close");
    QTest::newRow("send of the defaults")
        << "Daten_in_Tarvik_speichern"
        << "COM1" << Chunks{} << send
        << QStringList{"info|TARVIK16|Parameter nach Tarvik übertragen!"} << "Version";
}

void ControllerLinkTest::requests() {
    QFETCH(QString, button);
    QFETCH(QString, port);
    QFETCH(Chunks, input);
    QFETCH(QStringList, events);
    QFETCH(QStringList, prompts);
    QFETCH(QString, version);

    Linked linked;
    linked.window.controls().schnittstelle->setEditText(port);
    linked.script(input);
    linked.click(button);

    QCOMPARE(linked.events, events);
    QCOMPARE(linked.prompts.log, prompts);
    QCOMPARE(linked.window.controls().Version->text(), version);
    QCOMPARE(linked.offered(), kAllOffered);
}

void ControllerLinkTest::sendFillsAndTrimsValues() {
    Linked linked;
    linked.window.setText("C", "");
    linked.window.setText("B", " 80 ");
    linked.window.setText("U", " OK1ÄÖ ");
    linked.window.flagBox(1, 1)->setChecked(false);
    linked.click("Daten_in_Tarvik_speichern");

    QList<QByteArray> lines;
    for (const QString &line : kDefaultLines)
        lines.append(line.toLatin1());
    lines[1] = "B:80;\r\n";
    lines[2] = "C:      ;\r\n";
    lines[23] = "U:OK1\xC4\xD6   ;\r\n";
    lines[24] = "X:254;\r\n";
    QCOMPARE(linked.port->written, lines.join());
    QCOMPARE(linked.prompts.log, QStringList{"info|TARVIK16|Parameter nach Tarvik übertragen!"});
}

// A first line of four characters: the flag bytes still keep all eight bits, and neither PC nor
// PU gets a CR. The values go into the boxes, and the flag boxes follow the bits.
void ControllerLinkTest::readPutsTheReplyIntoTheBoxes() {
    Linked linked;
    const QString reply = QStringLiteral(
        "Q=40\r\nA=1200\r\nB=120\r\nC=DL1A\r\nD=1\r\nE=2\r\nF=3\r\nG=4\r\nH=5\r\nI=6\r\n"
        "J=7\r\nK1=1111\r\nK2=2222\r\nK3=3333\r\nK4=4444\r\nK5=5555\r\nK6=A*#D\r\nM=50\r\n"
        "N=#\r\nO=7\r\nP=2135\r\nR=12\r\nT=AURORA++\r\nU=HALLO\r\nX=10101011\r\n"
        "Y=00000101\r\nOK\r\n");
    linked.script({reply.toLatin1()});
    linked.click("Daten_aus_Tarvik");

    const QMap<QString, QString> boxes{
        {"A", "1200"},  {"B", "120"},   {"C", "DL1A"},     {"D", "1"},     {"E", "2"},
        {"F", "3"},     {"G", "4"},     {"H", "5"},        {"I", "6"},     {"J", "7"},
        {"K1", "1111"}, {"K2", "2222"}, {"K3", "3333"},    {"K4", "4444"}, {"K5", "5555"},
        {"K6", "A*#D"}, {"M", "50"},    {"N", "#"},        {"O", "7"},     {"P", "2135"},
        {"Q", "40"},    {"R", "120"},   {"T", "AURORA++"}, {"U", "HALLO"}, {"X", "171"},
        {"Y", "5"}};
    for (auto box = boxes.begin(); box != boxes.end(); ++box)
        QCOMPARE(linked.window.text(box.key()), box.value());
    for (int value = 1; value <= 128; value *= 2) {
        QCOMPARE(linked.window.flagBox(1, value)->isChecked(), bool(171 & value));
        QCOMPARE(linked.window.flagBox(2, value)->isChecked(), bool(5 & value));
    }
    QCOMPARE(linked.window.controls().receive->toPlainText(), QString(reply).replace("\r\n", "\n"));
    QCOMPARE(linked.prompts.log, QStringList{"info|TARVIK16|" + reply + kReadDone});
}

// Keys the reply lacks keep their boxes, and the flag boxes of a missing flag byte stay; the
// read then warns instead of claiming success, listing the missing keys after the reply.
void ControllerLinkTest::readWithMissingKeysIsNoSuccess() {
    Linked linked;
    linked.window.setText("D", "1234");
    linked.window.flag1_bin("00001111");
    const QString reply = QStringLiteral(
        "@:\r\nA=1200\r\nB=120\r\nC=DL1A\r\nE=2\r\nF=3\r\nG=4\r\nH=5\r\nI=6\r\nJ=7\r\n"
        "K1=1111\r\nK2=2222\r\nK4=4444\r\nK5=5555\r\nK6=6666\r\nM=50\r\nN=#\r\nO=7\r\n"
        "P=2135\r\nQ=40\r\nR=12\r\nT=AURORA++\r\nU=HALLO\r\nY=00000101\r\nOK\r\n");
    linked.script({reply.toLatin1()});
    linked.click("Daten_aus_Tarvik");

    QCOMPARE(linked.window.text("A"), QStringLiteral("1200"));
    QCOMPARE(linked.window.text("D"), QStringLiteral("1234"));
    QCOMPARE(linked.window.text("K3"), QStringLiteral("5793"));
    QCOMPARE(linked.window.text("X"), QStringLiteral("15"));
    QCOMPARE(linked.window.text("Y"), QStringLiteral("5"));
    for (int value = 1; value <= 128; value *= 2) {
        QCOMPARE(linked.window.flagBox(1, value)->isChecked(), bool(15 & value));
        QCOMPARE(linked.window.flagBox(2, value)->isChecked(), bool(5 & value));
    }
    QCOMPARE(linked.prompts.log,
             QStringList{"warning|TARVIK16|" + reply + kReadIncomplete +
                         QStringLiteral(" In der Antwort fehlen: D, K3, X. Diese Werte sind "
                                        "unverändert geblieben.")});
    QCOMPARE(linked.offered(), kAllOffered);
}

void ControllerLinkTest::okInsideAValue_data() {
    QTest::addColumn<Chunks>("input");
    QTest::addColumn<QString>("reply"); // what the read took as its reply

    // The rows' own entries come first, so that theirs are the values cut.
    const QByteArray head = "Tarvik Parameter\r\nC=OK1ABC\r\n";
    const QByteArray rest = "D=6000\r\n" + kDefaultEntries + "OK\r\n";
    QTest::newRow("callsign, the rest at once") << Chunks{head, rest} << QString(head + rest);
    QTest::newRow("callsign, the rest within the quiet time")
        << Chunks{head, {}, rest} << QString(head + rest);
    QTest::newRow("callsign, then nothing more") << Chunks{head, {}, {}, {}, rest} << QString(head);
    // The quiet is the line's: what came meanwhile is read before it is judged.
    QTest::newRow("callsign, the rest waiting when the quiet time has passed")
        << Chunks{head, kLateInTheDriver, rest} << QString(head + rest);
    QTest::newRow("final OK split")
        << Chunks{"Tarvik Parameter\r\nD=1\r\n" + kDefaultEntries + "O", "K\r\n"}
        << QString("Tarvik Parameter\r\nD=1\r\n" + kDefaultEntries + "OK\r\n");
    QTest::newRow("BROKEN text, the end in the same piece")
        << Chunks{"Tarvik Parameter\r\nT=BROKEN  \r\n" + kDefaultEntries + "OK\r\n"}
        << QString("Tarvik Parameter\r\nT=BROKEN  \r\n" + kDefaultEntries + "OK\r\n");
}

// The read takes its reply up to the right end; one cut short at an "OK" inside a value lacks
// keys and ends with the warning.
void ControllerLinkTest::okInsideAValue() {
    QFETCH(Chunks, input);
    QFETCH(QString, reply);

    Linked linked;
    linked.script(input);
    linked.click("Daten_aus_Tarvik");

    QCOMPARE(linked.prompts.messages.size(), 1);
    if (reply.endsWith("OK\r\n")) {
        QCOMPARE(linked.prompts.log, QStringList{"info|TARVIK16|" + reply + kReadDone});
    } else {
        QCOMPARE(linked.prompts.messages[0].icon, Prompts::Icon::Warning);
        QVERIFY(linked.prompts.messages[0].text.startsWith(reply + kReadIncomplete));
    }
    if (reply.contains("C=OK1ABC"))
        QCOMPARE(linked.window.text("C"), QStringLiteral("OK1ABC"));
}

void ControllerLinkTest::failedVersionCutIsNoSuccess() {
    Linked linked;
    linked.script({"OK\r\n"});
    linked.click("Command5");

    QCOMPARE(
        linked.prompts.log,
        QStringList{"critical|Problem|Fehler im Modul Versionsabfrage 5\nAntwort ohne \"Relais\""});
    QCOMPARE(linked.window.controls().Version->text(), QStringLiteral("Version"));
    QCOMPARE(linked.events.last(), QStringLiteral("close"));
}

void ControllerLinkTest::openFailureIsReportedOnce_data() {
    QTest::addColumn<QString>("button");
    for (const char *button :
         {"Command5", "Command7", "Daten_aus_Tarvik", "Daten_in_Tarvik_speichern"})
        QTest::newRow(button) << button;
}

void ControllerLinkTest::openFailureIsReportedOnce() {
    QFETCH(QString, button);
    // COM1 as chosen in the program: where TARVIK_COM1 decides, the report says so on a line of
    // its own.
    const QByteArray com1 = qgetenv("TARVIK_COM1");
    qunsetenv("TARVIK_COM1");
    const auto restore = qScopeGuard([&com1] { qputenv("TARVIK_COM1", com1); });

    Linked linked;
    linked.port->openFailure = Failure(error::PortNotFound, "/dev/ttyUSB7: no such device");
    linked.click(button);

    QCOMPARE(linked.prompts.log, QStringList{"critical|Problem|" + moduleOf(button) +
                                             "8002\n/dev/ttyUSB7: no such device"});
    QCOMPARE(linked.events, QStringList{"open COM1 9600 rts/cts failed"});
    QCOMPARE(linked.offered(), kAllOffered);
}

void ControllerLinkTest::replyFailuresEndTheOperation_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Chunks>("input");
    QTest::addColumn<bool>("peerVanishes");
    QTest::addColumn<int>("number");

    QTest::newRow("version query, silent peer")
        << "Command5" << Chunks{} << false << error::ReplyTimeout;
    QTest::newRow("read, silent peer")
        << "Daten_aus_Tarvik" << Chunks{} << false << error::ReplyTimeout;
    QTest::newRow("read, reply without its end")
        << "Daten_aus_Tarvik" << Chunks{"Tarvik Parameter\r\nA=1200\r\n"} << false
        << error::ReplyTimeout;
    QTest::newRow("read, peer vanishes")
        << "Daten_aus_Tarvik" << Chunks{"Tarvik Parameter\r\nA=1200\r\n"} << true
        << error::DeviceIo;
    QTest::newRow("version query, peer vanishes")
        << "Command5" << Chunks{} << true << error::DeviceIo;
    QTest::newRow("read, over 64 KiB without its end")
        << "Daten_aus_Tarvik" << Chunks{QByteArray(40000, 'x'), QByteArray(25537, 'x')} << false
        << error::ReplyTooLong;
}

void ControllerLinkTest::replyFailuresEndTheOperation() {
    QFETCH(QString, button);
    QFETCH(Chunks, input);
    QFETCH(bool, peerVanishes);
    QFETCH(int, number);

    Linked linked;
    linked.window.controls().receive->setPlainText("alt");
    linked.script(input);
    if (peerVanishes)
        linked.port->inputFailure = Failure(error::DeviceIo, "/dev/pts/9: connection lost");
    linked.click(button);

    QCOMPARE(linked.prompts.messages.size(), 1);
    QCOMPARE(linked.prompts.messages[0].icon, Prompts::Icon::Critical);
    QVERIFY2(linked.prompts.messages[0].text.startsWith(moduleOf(button) + QString::number(number) +
                                                        "\n"),
             qPrintable(linked.prompts.messages[0].text));
    QCOMPARE(linked.events.last(), QStringLiteral("close"));
    QCOMPARE(linked.port->isOpen(), false);
    // Nothing was cut from a reply that did not end.
    QCOMPARE(linked.window.text("A"), QStringLiteral("800"));
    QCOMPARE(linked.window.controls().Version->text(), QStringLiteral("Version"));
    // The read shows what came, from an emptied box on; the version query leaves it alone.
    QCOMPARE(linked.window.controls().receive->toPlainText(),
             button == u"Daten_aus_Tarvik" ? QString(input.join()).replace("\r\n", "\n")
                                           : QStringLiteral("alt"));
    QCOMPARE(linked.offered(), kAllOffered);
}

void ControllerLinkTest::failedLines_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("longCallsign"); // put into PC past its maximum length
    QTest::addColumn<int>("failingWrite");
    QTest::addColumn<bool>("closeFails");
    QTest::addColumn<int>("linesSent");
    QTest::addColumn<QString>("report");

    const QString send = "Daten_in_Tarvik_speichern";
    QTest::newRow("send, a value too long for its line")
        << send << "QZ7RTMX" << 0 << false << 25
        << "Fehler im Modul Daten_in_Tarvik_speichern 5\nPC: \"QZ7RTMX\" ist länger als 6 Zeichen";
    QTest::newRow("send, the port fails at the fifth line")
        << send << "" << 5 << false << 4
        << "Fehler im Modul Daten_in_Tarvik_speichern 57\n/dev/pts/9: Verbindung verloren";
    QTest::newRow("send, the line does not take the bytes")
        << send << "" << 0 << true << 26
        << "Fehler im Modul Daten_in_Tarvik_speichern 57\n/dev/pts/9: 12 bytes not sent";
    QTest::newRow("store, the port fails at S")
        << "Command7"
        << "" << 2 << false << 1
        << "Fehler im Modul EEProm-Speichern 57\n/dev/pts/9: Verbindung verloren";
    QTest::newRow("store, the line does not take the bytes")
        << "Command7"
        << "" << 0 << true << 2
        << "Fehler im Modul EEProm-Speichern 57\n/dev/pts/9: 12 bytes not sent";
}

void ControllerLinkTest::failedLines() {
    QFETCH(QString, button);
    QFETCH(QString, longCallsign);
    QFETCH(int, failingWrite);
    QFETCH(bool, closeFails);
    QFETCH(int, linesSent);
    QFETCH(QString, report);

    Linked linked;
    if (!longCallsign.isEmpty()) {
        linked.window.box("C")->setMaxLength(32767);
        linked.window.setText("C", longCallsign);
    }
    linked.port->failingWrite = failingWrite;
    if (closeFails)
        linked.port->closeFailure = Failure(error::DeviceIo, "/dev/pts/9: 12 bytes not sent");
    linked.click(button);

    QCOMPARE(linked.prompts.log, QStringList{"critical|Problem|" + report});
    QCOMPARE(linked.port->written.count('\n'), linesSent);
    QCOMPARE(linked.events.last(), QStringLiteral("close"));
    QCOMPARE(linked.port->closes, 1);
}

// While the read waits, its own buttons are hidden and the send, the store and the file buttons
// do not start; "Ende" stays usable.
void ControllerLinkTest::oneOperationAtATime() {
    Linked linked;
    QStringList offeredDuringWait;
    bool endUsable = false;
    linked.port->duringWait = [&] {
        if (!offeredDuringWait.isEmpty())
            return;
        offeredDuringWait = linked.offered();
        offeredDuringWait.append("(checked)");
        endUsable =
            linked.button("Command8")->isEnabled() && !linked.button("Command8")->isHidden();
        linked.window.link().sendParameters();
        linked.window.link().storeInEeprom();
        linked.window.link().queryVersion();
    };
    linked.script({"Tarvik Parameter\r\nOK\r\n"});
    linked.click("Daten_aus_Tarvik");

    QCOMPARE(offeredDuringWait, QStringList{"(checked)"});
    QVERIFY(endUsable);
    QCOMPARE(linked.port->written, QByteArray("@:\r\n"));
    QCOMPARE(linked.port->opens, 1);
    QCOMPARE(linked.offered(), kAllOffered);
    QVERIFY(!linked.window.link().busy());
}

void ControllerLinkTest::theWindowShowsThatItWaits_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Chunks>("input");

    QTest::newRow("version query") << "Command5" << Chunks{"", "Relais X1\r\nOK"};
    QTest::newRow("read") << "Daten_aus_Tarvik" << Chunks{"", "Tarvik Parameter\r\nOK\r\n"};
    QTest::newRow("no answer") << "Daten_aus_Tarvik" << Chunks{};
}

// While the reply is awaited the window shows the busy cursor; its message, success or report,
// comes with the cursor as it was.
void ControllerLinkTest::theWindowShowsThatItWaits() {
    QFETCH(QString, button);
    QFETCH(Chunks, input);

    Linked linked;
    QList<Qt::CursorShape> duringWait;
    linked.port->duringWait = [&] { duringWait.append(linked.window.cursor().shape()); };
    QList<Qt::CursorShape> duringMessage;
    linked.prompts.whileShown = [&] { duringMessage.append(linked.window.cursor().shape()); };
    linked.script(input);
    linked.click(button);

    QVERIFY(!duringWait.isEmpty());
    QCOMPARE(duringWait, QList<Qt::CursorShape>(duringWait.size(), Qt::BusyCursor));
    QCOMPARE(duringMessage, QList<Qt::CursorShape>{Qt::ArrowCursor});
    QCOMPARE(linked.window.cursor().shape(), Qt::ArrowCursor);
}

// During the wait the status line below the drawn area counts down the seconds left, and a
// screen reader is told the same as the line's name; afterwards the line is empty again.
void ControllerLinkTest::statusLineCountsDownTheWait() {
    Linked linked;
    linked.window.link().setTiming({.limit = 10s, .quietAfterOk = 200ms, .stopCheck = 100ms});
    auto *status = linked.window.findChild<QLabel *>("statusLine");
    QVERIFY(status);
    QStringList shown;
    QStringList spoken;
    linked.port->duringWait = [&] {
        if (shown.isEmpty() || shown.last() != status->text()) {
            shown.append(status->text());
            spoken.append(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name));
        }
    };
    linked.click("Command5");

    QStringList expected;
    for (int seconds = 10; seconds >= 1; --seconds)
        expected << QStringLiteral("Warte auf Antwort der Steuerung … %1 s").arg(seconds);
    QCOMPARE(shown, expected);
    QCOMPARE(spoken, expected);
    QCOMPARE(status->text(), QString());
    QCOMPARE(linked.prompts.messages.size(), 1);
}

// The version box keeps its place and size and cuts the text; the whole text is its tooltip
// and what a screen reader tells of it.
void ControllerLinkTest::versionBoxTellsTheWholeText() {
    Linked linked;
    QLineEdit *box = linked.window.controls().Version;
    const QRect place = box->geometry();
    linked.script({"Relais-Steuerung Tarvik V1.6c 20.02.06 Testversion Nord\r\nOK"});
    linked.click("Command5");

    const QString text = box->text();
    QVERIFY2(text.startsWith("Relais-Steuerung Tarvik V1.6c 20.02.06"), qPrintable(text));
    QVERIFY(box->fontMetrics().horizontalAdvance(text) > box->width());
    QCOMPARE(box->toolTip(), text);
    QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description), text);
    QCOMPARE(box->geometry(), place);
}

void ControllerLinkTest::buttonsComeBackAfterTheMessage_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Chunks>("input");
    QTest::addColumn<QStringList>("offeredDuringMessage");

    QTest::newRow("version query") << "Command5" << Chunks{"Relais X1\r\nOK"} << QStringList{};
    QTest::newRow("read") << "Daten_aus_Tarvik" << Chunks{"Tarvik Parameter\r\nOK\r\n"}
                          << QStringList{};
    QTest::newRow("version query, failed cut") << "Command5" << Chunks{"OK\r\n"} << QStringList{};
    // The send and the store hide nothing.
    QTest::newRow("store") << "Command7" << Chunks{} << kAllOffered;
    QTest::newRow("send") << "Daten_in_Tarvik_speichern" << Chunks{} << kAllOffered;
}

// Only the dismissed message (the success message, or the report of a failed cut) gives the
// buttons back; until then no second wait and no other link or file operation can start.
void ControllerLinkTest::buttonsComeBackAfterTheMessage() {
    QFETCH(QString, button);
    QFETCH(Chunks, input);
    QFETCH(QStringList, offeredDuringMessage);

    Linked linked;
    QList<QStringList> seen;
    linked.prompts.whileShown = [&] { seen.append(linked.offered()); };
    linked.script(input);
    linked.click(button);

    QCOMPARE(seen, QList<QStringList>{offeredDuringMessage});
    QCOMPARE(linked.offered(), kAllOffered);
}

// The window is not deleted under the running wait: the close ends the wait, the port is
// closed, and the window closes once the operation has returned. Nothing is reported.
void ControllerLinkTest::closingTheWindowEndsTheWait() {
    Linked linked;
    linked.window.link().setTiming({.limit = 10s, .quietAfterOk = 200ms, .stopCheck = 100ms});
    linked.window.show();
    bool visibleAfterClick = false;
    int waits = 0;
    linked.port->duringWait = [&] {
        if (++waits == 2) {
            linked.click("Command8");
            visibleAfterClick = linked.window.isVisible() && linked.port->isOpen();
        }
    };
    linked.click("Daten_aus_Tarvik");

    QVERIFY(visibleAfterClick);
    // The wait went on no longer than to its next look.
    QCOMPARE(waits, 2);
    QCOMPARE(linked.prompts.log, QStringList{});
    QCOMPARE(linked.events.last(), QStringLiteral("close"));
    QVERIFY(!linked.window.isVisible());
    QCOMPARE(linked.offered(), kAllOffered);
}

// A read and a send that succeed leave one file each, holding what the boxes held then (for
// the send: what went on the line); a read that failed or lacked keys leaves none.
void ControllerLinkTest::successesLeaveTheirHistory() {
    const QDir history(historyFolder());
    {
        Linked silent;
        silent.click("Daten_aus_Tarvik");
        QCOMPARE(silent.prompts.messages.size(), 1);
        Linked gaps;
        gaps.script({"A=1200\r\nOK\r\n"});
        gaps.click("Daten_aus_Tarvik");
        QCOMPARE(gaps.prompts.messages.size(), 1);
        QCOMPARE(gaps.prompts.messages[0].icon, Prompts::Icon::Warning);
    }
    QCOMPARE(history.entryList(QDir::Files), QStringList());

    Linked linked;
    // Every key, so that no box keeps what it held.
    QByteArray reply = "Tarvik Parameter\r\n";
    const QHash<QString, QString> values{
        {"A", "1200"}, {"C", "OK1AB "}, {"R", "3"}, {"X", "10101011"}, {"Y", "00000000"}};
    for (const Parameter &parameter : parameterTable())
        reply += (parameter.replyKey + values.value(parameter.key, parameter.defaultText) + "\r\n")
                     .toLatin1();
    linked.script({reply + "OK\r\n"});
    linked.click("Daten_aus_Tarvik");
    const QStringList afterRead = history.entryList(QDir::Files);
    QCOMPARE(afterRead.size(), 1);
    QVERIFY2(afterRead[0].endsWith("-gelesen.txt"), qPrintable(afterRead[0]));
    QFile read(history.filePath(afterRead[0]));
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QByteArray readBytes = read.readAll();
    QVERIFY2(readBytes.startsWith("A:1200;\r\nB:80;\r\nC:OK1AB ;\r\n"), readBytes.constData());
    QVERIFY(readBytes.contains("\r\nR:30;\r\n"));
    QVERIFY(readBytes.endsWith("X:171;\r\nY:0;\r\n"));

    const qsizetype before = linked.port->written.size();
    linked.click("Daten_in_Tarvik_speichern");
    QStringList sent = history.entryList(QDir::Files);
    sent.removeOne(afterRead[0]);
    QCOMPARE(sent.size(), 1);
    QVERIFY2(sent[0].endsWith("-gesendet.txt"), qPrintable(sent[0]));
    QFile file(history.filePath(sent[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), linked.port->written.mid(before));
    QCOMPARE(linked.prompts.criticalTexts(), QStringList());
}

QTEST_MAIN(ControllerLinkTest)
#include "tst_controller_link.moc"
