// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter window's link operations end to end: its buttons, the real serial port, a
// pseudo-terminal and the simulated controller, also when the controller misbehaves. COM1 always
// leads to a line of the test's own.

#include "panel/access_code_file.h"
#include "panel/panel_window.h"
#include "parameters/controller_link.h"
#include "parameters/parameter_table.h"
#include "parameters/parameter_window.h"
#include "parameters/parameter_window_opener.h"
#include "platform/failure.h"
#include "platform/qt_serial_port.h"
#include "platform/testing/recording_prompts.h"
#include "simulated_controller.h"
#include "station/com_ports.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace tarvik;
using namespace std::chrono_literals;
using tarvik::testing::RecordingPrompts;

namespace {

const QString kReadDone = QStringLiteral("Daten aus Tarvik erfolgreich ausgelesen!");
const ReplyWaitTiming kShortLimit{.limit = 1s};

// The simulated controller's own values, as 26 lines: the window's defaults, but the panel's
// fallback access codes in K1 to K6.
const QByteArray kSimulatedLines =
    "A:800;\r\nB:80;\r\nC:QZ7RTM;\r\nD:6000;\r\nE:36000;\r\nF:20;\r\nG:300;\r\nH:9000;\r\n"
    "I:70;\r\nJ:3000;\r\nK:1,6272;\r\nK:2,6273;\r\nK:3,6275;\r\nK:4,6277;\r\nK:5,3681;\r\n"
    "K:6,3683;\r\nM:100;\r\nN:*;\r\nO:2;\r\nP:1750;\r\nQ:100;\r\nR:30;\r\nT:AURORA  ;\r\n"
    "U:EINBRUCH;\r\nX:255;\r\nY:0;\r\n";

// The simulated controller's own value of a parameter.
QString simulatedValue(const Parameter &parameter) {
    const auto codes = fallbackStartupValues().accessCodes;
    for (std::size_t group = 0; group < codes.size(); ++group)
        if (parameter.key == QStringLiteral("K%1").arg(group + 1))
            return codes[group];
    return parameter.defaultText;
}

using Line = SimulatedLine;

bool portIsFree() {
    QtSerialPort probe(comDevicePath);
    try {
        probe.open("COM1", PortSettings::controllerLink());
        probe.close();
        return true;
    } catch (const Failure &) {
        return false;
    }
}

QPushButton *button(QWidget &window, const char *name) {
    return window.findChild<QPushButton *>(name);
}

// Another program holds COM1 open: this test program, started with --hold-port.
int holdPort() {
    QtSerialPort port(comDevicePath);
    try {
        port.open("COM1", PortSettings::controllerLink());
    } catch (const Failure &failure) {
        std::printf("failed %s\n", qPrintable(failure.reason()));
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    port.close();
    return 0;
}

} // namespace

class ControllerLinkSimTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void sendStoreReadAndVersionRoundTrip();
    void awkwardReplies_data();
    void awkwardReplies();
    void replyShapes_data();
    void replyShapes();
    void textHoldingAnotherKeysTextLeavesThatKeyAlone();
    void failuresAreReportedOnce_data();
    void failuresAreReportedOnce();
    void silenceOnCom2SaysWhatToCheck();
    void closingTheWindowDuringTheWait_data();
    void closingTheWindowDuringTheWait();
    void endingTheProgramDuringTheWait();

  private:
    // The history of the reads and sends goes to a data folder of each test's own.
    std::unique_ptr<QTemporaryDir> data_;
};

void ControllerLinkSimTest::init() {
    data_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", data_->path().toLocal8Bit());
    qputenv("TARVIK_COM1", "/nonexistent/tarvik-com1");
    qputenv("TARVIK_COM2", "/nonexistent/tarvik-com2");
}

// What one window sends and stores, another reads back, through every kind of value: numbers,
// an access code, a callsign that begins with OK, a text with OK inside, R in hertz, flags.
void ControllerLinkSimTest::sendStoreReadAndVersionRoundTrip() {
    Line line;
    RecordingPrompts prompts;
    ParameterWindow sender(prompts);
    sender.setText("A", "1200");
    sender.setText("C", "OK1ABC");
    sender.setText("K3", "1234");
    sender.setText("N", "#");
    sender.setText("R", "150");
    sender.setText("T", "BROKEN");
    sender.setText("U", "ÄRGERNIS");
    for (int value : {1, 2, 4, 8})
        sender.flagBox(1, value)->setChecked(false);
    sender.flagBox(2, 4)->setChecked(true);
    sender.flagBox(2, 1)->setChecked(true);

    button(sender, "Daten_in_Tarvik_speichern")->click();
    const QByteArray lines =
        "A:1200;\r\nB:80;\r\nC:OK1ABC;\r\nD:6000;\r\nE:36000;\r\nF:20;\r\nG:300;\r\nH:9000;\r\n"
        "I:70;\r\nJ:3000;\r\nK:1,5791;\r\nK:2,5792;\r\nK:3,1234;\r\nK:4,5795;\r\nK:5,5796;\r\n"
        "K:6,5797;\r\nM:100;\r\nN:#;\r\nO:2;\r\nP:1750;\r\nQ:100;\r\nR:150;\r\nT:BROKEN  ;\r\n"
        "U:\xC4RGERNIS;\r\nX:240;\r\nY:5;\r\n";
    // Every byte arrived although the port was closed right after the last line.
    QTRY_COMPARE(SimulatedController::received(line.log), lines);

    button(sender, "Command7")->click();
    // "load: ready to store" comes first; on a slow machine the store's own note comes later.
    const auto storedNote = [&line] {
        for (const QByteArray &note : SimulatedController::notes(line.log))
            if (note.startsWith("stored to EEPROM:"))
                return note;
        return QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!storedNote().isEmpty(), 10000);
    const QByteArray stored = storedNote();
    QVERIFY2(stored.startsWith("stored to EEPROM: A=1200 B=80 C=OK1ABC ") &&
                 stored.endsWith(" R=150 T=BROKEN   U=\xC4RGERNIS X=240 Y=5"),
             stored.constData());
    QCOMPARE(prompts.log, (QStringList{"info|TARVIK16|Parameter nach Tarvik übertragen!",
                                       "info|TARVIK16|Daten wurden im EEProm gespeichert!"}));

    RecordingPrompts readPrompts;
    ParameterWindow reader(readPrompts);
    button(reader, "Daten_aus_Tarvik")->click();
    for (const Parameter &parameter : parameterTable())
        QCOMPARE(reader.text(parameter.key).trimmed(), sender.text(parameter.key).trimmed());
    for (int value = 1; value <= 128; value *= 2) {
        QCOMPARE(reader.flagBox(1, value)->isChecked(), sender.flagBox(1, value)->isChecked());
        QCOMPARE(reader.flagBox(2, value)->isChecked(), sender.flagBox(2, value)->isChecked());
    }
    QCOMPARE(readPrompts.messages.size(), 1);
    const QString message = readPrompts.messages[0].text;
    QVERIFY2(message.startsWith("Tarvik Parameter\r\nA=1200\r\n") &&
                 message.endsWith("\r\nY=00000101\r\nOK\r\n" + kReadDone),
             qPrintable(message));
    QCOMPARE(reader.controls().receive->toPlainText() + kReadDone,
             QString(message).replace("\r\n", "\n"));

    button(reader, "Command5")->click();
    QCOMPARE(reader.controls().Version->text(), QStringLiteral("Relais-Steuerung Tarvik V1.6c"));
    // The box shows the start of the text, not its end.
    QCOMPARE(reader.controls().Version->cursorPosition(), 0);
    QCOMPARE(readPrompts.log.last(),
             QStringLiteral("info|TARVIK16|Version erfolgreich ausgelesen!"));
    QVERIFY(portIsFree());
}

void ControllerLinkSimTest::awkwardReplies_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("callsign"); // PC after the read

    QTest::newRow("final OK split") << QStringList{"--split"} << "QZ7RTM";
    QTest::newRow("Czech callsign") << QStringList{"--callsign", "OK1ABC"} << "OK1ABC";
    QTest::newRow("Czech callsign, slowly")
        << QStringList{"--callsign", "OK2XY", "--slow", "1"} << "OK2XY ";
}

// Each reply is taken whole: up to its final OK, not to an OK inside a value nor to a lone O.
void ControllerLinkSimTest::awkwardReplies() {
    QFETCH(QStringList, options);
    QFETCH(QString, callsign);

    Line line(options);
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    window.setText("Y", "9");
    button(window, "Daten_aus_Tarvik")->click();
    button(window, "Command5")->click();

    QCOMPARE(prompts.messages.size(), 2);
    // The whole reply, up to its final OK; a slow one ends there, before all of the CR LF behind.
    const QString ending = QStringLiteral("\r\nY=00000000\r\nOK");
    const QString reply = prompts.messages[0].text.chopped(kReadDone.size());
    const qsizetype end = reply.indexOf(ending);
    QVERIFY2(end > 0 && QStringLiteral("\r\n").startsWith(reply.mid(end + ending.size())),
             qPrintable(reply));
    QVERIFY(prompts.messages[0].text.endsWith(kReadDone));
    QCOMPARE(window.text("C"), callsign);
    QCOMPARE(window.text("Y"), QStringLiteral("0"));
    QCOMPARE(window.controls().Version->text(), QStringLiteral("Relais-Steuerung Tarvik V1.6c"));
    QCOMPARE(prompts.log.last(), QStringLiteral("info|TARVIK16|Version erfolgreich ausgelesen!"));
}

void ControllerLinkSimTest::replyShapes_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("missing"); // keys the reply leaves out

    QTest::newRow("request echoed first") << QStringList{"--echo"} << QStringList{};
    QTest::newRow("LF alone ends the lines") << QStringList{"--lf"} << QStringList{};
    QTest::newRow("keys missing") << QStringList{"--missing", "D,K3,X"}
                                  << QStringList{"D", "K3", "X"};
    QTest::newRow("all at once") << QStringList{"--echo", "--lf", "--missing", "A,Y"}
                                 << QStringList{"A", "Y"};
    // A number that is none in its range is as good as missing: 1e308 is a number, ten times it
    // is none; 1e309 is none at all.
    QTest::newRow("R ten times beyond range")
        << QStringList{"--report", "R=1e308"} << QStringList{"R"};
    QTest::newRow("A and R beyond range")
        << QStringList{"--report", "A=1e309", "--report", "R=1e309"} << QStringList{"A", "R"};
}

// However the reply is shaped, each value comes whole into its box and a send right after puts
// the controller's own values back on the line; a key the reply lacks keeps its box, and the
// read then warns instead of claiming success.
void ControllerLinkSimTest::replyShapes() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, missing);

    Line line(options);
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    for (const Parameter &parameter : parameterTable())
        window.setText(parameter.key, "9");
    window.flag1_bin("00000000");
    window.flag2_bin("11111111");
    button(window, "Daten_aus_Tarvik")->click();

    for (const Parameter &parameter : parameterTable()) {
        const QString expected = missing.contains(parameter.key) ? "9" : simulatedValue(parameter);
        if (parameter.key != "X" && parameter.key != "Y")
            QCOMPARE(window.text(parameter.key).trimmed(), expected.trimmed());
    }
    for (int value = 1; value <= 128; value *= 2) {
        QCOMPARE(window.flagBox(1, value)->isChecked(), !missing.contains("X"));
        QCOMPARE(window.flagBox(2, value)->isChecked(), missing.contains("Y"));
    }
    QCOMPARE(prompts.messages.size(), 1);
    const QString &message = prompts.messages[0].text;
    if (missing.isEmpty()) {
        QCOMPARE(prompts.messages[0].icon, Prompts::Icon::Information);
        QVERIFY2(
            message.endsWith("OK" + QString(options.contains("--lf") ? "\n" : "\r\n") + kReadDone),
            qPrintable(message));
    } else {
        QCOMPARE(prompts.messages[0].icon, Prompts::Icon::Warning);
        QVERIFY2(message.endsWith("In der Antwort fehlen: " + missing.join(", ") +
                                  ". Diese Werte sind unverändert geblieben."),
                 qPrintable(message));
        return;
    }

    button(window, "Daten_in_Tarvik_speichern")->click();
    QTRY_COMPARE(SimulatedController::received(line.log), "@:\r\n" + kSimulatedLines);
}

// A key counts only at the start of a line: the announcement text "QRV X=5 " is T's, and X
// keeps the controller's own flags.
void ControllerLinkSimTest::textHoldingAnotherKeysTextLeavesThatKeyAlone() {
    Line line({"--report", "T=QRV X=5 "});
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    window.setText("X", "9");
    button(window, "Daten_aus_Tarvik")->click();

    QCOMPARE(window.text("T"), QStringLiteral("QRV X=5 "));
    QCOMPARE(window.text("X"), QStringLiteral("255"));
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY(prompts.messages[0].text.endsWith(kReadDone));
}

void ControllerLinkSimTest::failuresAreReportedOnce_data() {
    QTest::addColumn<QStringList>("options"); // of the simulated controller
    QTest::addColumn<QString>("com1");        // "missing": COM1 leads nowhere; "held": elsewhere
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("report"); // how the one report begins

    const QString read = "Daten_aus_Tarvik";
    const QString readModule = "Fehler im Modul Daten_aus_Tarvik";
    QTest::newRow("silent, read") << QStringList{"--silent"} << "" << read << readModule + "8090\n";
    QTest::newRow("silent, version query") << QStringList{"--silent"} << ""
                                           << "Command5"
                                           << "Fehler im Modul Versionsabfrage 8090\n";
    QTest::newRow("hangs up") << QStringList{"--hangup-after", "20"} << "" << read
                              << readModule + "57\n";
    QTest::newRow("garbage") << QStringList{"--garbage"} << "" << read << readModule + "8090\n";
    QTest::newRow("overlong") << QStringList{"--overlong"} << "" << read << readModule + "8091\n";
    QTest::newRow("no such port, read")
        << QStringList{} << "missing" << read << readModule + "8002\n";
    QTest::newRow("no such port, send") << QStringList{} << "missing"
                                        << "Daten_in_Tarvik_speichern"
                                        << "Fehler im Modul Daten_in_Tarvik_speichern 8002\n";
    QTest::newRow("no such port, store") << QStringList{} << "missing"
                                         << "Command7"
                                         << "Fehler im Modul EEProm-Speichern 8002\n";
    QTest::newRow("held by another program, read")
        << QStringList{} << "held" << read << readModule + "8005\n";
    QTest::newRow("held by another program, send")
        << QStringList{} << "held"
        << "Daten_in_Tarvik_speichern"
        << "Fehler im Modul Daten_in_Tarvik_speichern 8005\n";
}

void ControllerLinkSimTest::failuresAreReportedOnce() {
    QFETCH(QStringList, options);
    QFETCH(QString, com1);
    QFETCH(QString, button);
    QFETCH(QString, report);

    Line line(options);
    QProcess holder;
    if (com1 == "missing")
        qputenv("TARVIK_COM1", line.dir.filePath("missing").toLocal8Bit());
    if (com1 == "held") {
        holder.start(QCoreApplication::applicationFilePath(), {"--hold-port"});
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
    }
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    // 64 KiB through a loaded machine may take longer than a silent controller is given.
    window.link().setTiming(options.contains("--overlong") ? ReplyWaitTiming{} : kShortLimit);
    ::button(window, qPrintable(button))->click();

    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].title, QStringLiteral("Problem"));
    QVERIFY2(prompts.messages[0].text.startsWith(report), qPrintable(prompts.messages[0].text));
    QCOMPARE(window.text("A"), QStringLiteral("800"));
    for (const char *name : {"Daten_aus_Tarvik", "Command5", "Daten_in_Tarvik_speichern",
                             "Command7", "Datei_lesen", "Daten_in_Datei_speichern"})
        QVERIFY2(!::button(window, name)->isHidden() && ::button(window, name)->isEnabled(), name);
    if (com1 == "held") {
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(5000));
    }
    if (com1.isEmpty() && !options.contains("--hangup-after"))
        QVERIFY(portIsFree());
}

// The report of a controller that does not answer names the port chosen in the window and the
// device it stands for, and what to check, as a further line.
void ControllerLinkSimTest::silenceOnCom2SaysWhatToCheck() {
    Line line({"--silent"});
    qputenv("TARVIK_COM1", "/nonexistent/tarvik-com1");
    qputenv("TARVIK_COM2", line.link.toLocal8Bit());
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    window.link().setTiming(kShortLimit);
    window.controls().schnittstelle->setEditText("COM2");
    button(window, "Command5")->click();

    QCOMPARE(prompts.criticalTexts(),
             QStringList{"Fehler im Modul Versionsabfrage 8090\n"
                         "Tarvik hat in 1 s nicht geantwortet\n"
                         "Bitte prüfen: das Kabel zum Controller, die für COM2 gewählte "
                         "Schnittstelle (" +
                         line.link + ") und die Stromversorgung des Controllers."});
}

void ControllerLinkSimTest::closingTheWindowDuringTheWait_data() {
    QTest::addColumn<bool>("closeBox"); // the window frame's close box, else "Ende"
    QTest::newRow("Ende") << false;
    QTest::newRow("close box") << true;
}

// The window closes, but only once the wait has ended and the port is closed; nothing is
// reported and nothing is taken for a reply.
void ControllerLinkSimTest::closingTheWindowDuringTheWait() {
    QFETCH(bool, closeBox);

    Line line({"--silent"});
    RecordingPrompts prompts;
    ParameterWindowOpener opener(prompts);
    opener.show();
    ParameterWindow *window = opener.window();
    window->link().setTiming({.limit = 60s});
    bool portOpenAtClose = false;
    QTimer::singleShot(300, window, [&] {
        portOpenAtClose = !portIsFree();
        if (closeBox)
            window->windowHandle()->close();
        else
            button(*window, "Command8")->click();
    });
    button(*window, "Daten_aus_Tarvik")->click();

    QVERIFY(portOpenAtClose);
    QCOMPARE(prompts.log, QStringList{});
    QVERIFY(portIsFree());
    QTRY_VERIFY(!opener.window());
}

// "Programm beenden" on the panel while the parameter window waits: the wait ends, the port is
// closed, and the program's event loop returns.
void ControllerLinkSimTest::endingTheProgramDuringTheWait() {
    Line line({"--silent"});
    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    ParameterWindowOpener opener(prompts);
    panel.setParameterOpener([&] { opener.show(); });
    panel.show();
    button(panel, "parameter")->click();
    opener.window()->link().setTiming({.limit = 60s});

    QTimer::singleShot(0, [&] { button(*opener.window(), "Daten_aus_Tarvik")->click(); });
    QTimer::singleShot(400, [&] { button(panel, "Command25")->click(); });
    QCOMPARE(QApplication::exec(), 0);

    QCOMPARE(prompts.log, QStringList{});
    QVERIFY(portIsFree());
}

int main(int argc, char *argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--hold-port") == 0) {
        QCoreApplication app(argc, argv);
        return holdPort();
    }
    QApplication app(argc, argv);
    ControllerLinkSimTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_controller_link_sim.moc"
