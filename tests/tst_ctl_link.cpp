// SPDX-License-Identifier: GPL-3.0-or-later
// tarvik16-ctl's link commands end to end: the program itself against the simulated controller
// on a pseudo-terminal, compared with what the parameter window does with the same controller
// and the same files. The operator's data folder is a temporary one of each test.

#include "panel/access_code_file.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_file_buttons.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_window.h"
#include "platform/failure.h"
#include "platform/qt_serial_port.h"
#include "platform/testing/recording_prompts.h"
#include "repeaters/repeaters.h"
#include "simulated_controller.h"
#include "station/com_ports.h"
#include "widgets/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;

namespace {

// A controller on a line of its own, and a data folder of the test's own.
struct Line : SimulatedLine {
    QString data = dir.filePath("data");

    explicit Line(const QStringList &options = {}) : SimulatedLine(options) {
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QStringList history() const { return QDir(historyFolder()).entryList(QDir::Files, QDir::Name); }
    QByteArray historyFile(const QString &name) const {
        QFile file(QDir(historyFolder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

// tarvik16-ctl from the tests' bin/ folder, in the test's environment.
Run ctl(const QStringList &arguments) {
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + "/tarvik16-ctl", arguments);
    if (!process.waitForFinished(60000))
        qFatal("tarvik16-ctl did not end");
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What the simulated controller starts with: the window's defaults, with the panel's fallback
// access codes.
ParameterTexts simulatorSet() {
    ParameterTexts texts = defaultParameterTexts();
    const StartupValues fallbacks = fallbackStartupValues();
    for (std::size_t i = 0; i < fallbacks.accessCodes.size(); ++i)
        texts.insert(QStringLiteral("K%1").arg(i + 1), fallbacks.accessCodes[i]);
    return texts;
}

QByteArray save(const ParameterTexts &texts) {
    return parameterFileBytes([&](const QString &key) { return texts.value(key); });
}

QPushButton *button(QWidget &window, const char *name) {
    return window.findChild<QPushButton *>(name);
}

// A whole set with what the load makes of: small letters, a short callsign, code lines, a flag
// value with a fraction, keys out of order, a remark and a key the window does not know.
const QByteArray kSetFile = "a:1200;\r\nB:80;\r\nc:dl1abc;\r\nD:6000;\r\nE:36000;\r\nF:20;\r\n"
                            "G:300;\r\nH:9000;\r\nI:70;\r\nJ:3000;\r\nK:1,5791;\r\nK:2,5792;\r\n"
                            "K:3,4321;\r\nK:4,5795;\r\nK:5,5796;\r\nK:6,5797;\r\nM:100;\r\nN:*;\r\n"
                            "O:2;\r\nP:1750;\r\nQ:100;\r\nX:240;\r\nY:5.5;\r\nT:rundspr;\r\n"
                            "U:EINBRUCH;\r\nremark\r\nW:1;\r\nR:150;\r\n";

} // namespace

class CtlLinkTest : public QObject {
    Q_OBJECT

  private slots:
    void readGivesTheWindowsSave();
    void sendPutsTheWindowsLinesOnTheLine();
    void version();
    void diff_data();
    void diff();
    void dryRunSendsNothing();
    void repeaterKeepsItsOwnHistory();
    void failures_data();
    void failures();
    void historyThatCannotBeWritten();
    void help_data();
    void help();
};

// A controller whose callsign starts with OK, read by the program and by the window: the file
// equals the window's save of what it read, byte for byte, and one history copy is left.
void CtlLinkTest::readGivesTheWindowsSave() {
    Line line({"--callsign", "OK1AB"});
    const Run toFile = ctl({"read", line.path("gelesen.txt")});
    QCOMPARE(toFile.status, 0);
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(toFile.err, QStringLiteral("Daten aus Tarvik erfolgreich ausgelesen!\n"));
    const QStringList history = line.history();
    QCOMPARE(history.size(), 1);
    QVERIFY2(history[0].endsWith("-gelesen.txt"), qPrintable(history[0]));

    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    button(window, "Daten_aus_Tarvik")->click();
    prompts.fileAnswers.enqueue(line.path("fenster.txt"));
    saveParameterFile(window, Dialog(prompts));

    const QByteArray saved = readFile(line.path("fenster.txt"));
    QVERIFY(saved.startsWith("A:800;\r\nB:80;\r\nC:OK1AB ;\r\n"));
    QCOMPARE(readFile(line.path("gelesen.txt")), saved);
    QCOMPARE(line.historyFile(history[0]), saved);
    // The window's read keeps its own copy.
    QCOMPARE(line.history().size(), 2);

    const Run toOutput = ctl({"read"});
    QCOMPARE(toOutput.status, 0);
    QCOMPARE(toOutput.out, saved);
}

// The same file sent by the program and by the window after loading it: the same 26 lines;
// --store then stores them; the history keeps the set sent.
void CtlLinkTest::sendPutsTheWindowsLinesOnTheLine() {
    QByteArray windowLines;
    {
        Line line;
        writeFile(line.path("satz.txt"), kSetFile);
        RecordingPrompts prompts;
        ParameterWindow window(prompts);
        prompts.fileAnswers.enqueue(line.path("satz.txt"));
        loadParameterFile(window, Dialog(prompts));
        button(window, "Daten_in_Tarvik_speichern")->click();
        QTRY_COMPARE(SimulatedController::received(line.log).count("\r\n"), 26);
        windowLines = SimulatedController::received(line.log);
    }
    QVERIFY(windowLines.contains("A:1200;\r\nB:80;\r\nC:DL1ABC;\r\n"));
    QVERIFY(windowLines.contains("K:3,4321;\r\n"));
    // A text of seven letters takes its ";" along, as the window loads it.
    QVERIFY2(windowLines.endsWith("T:RUNDSPR;;\r\nU:EINBRUCH;\r\nX:240;\r\nY:6;\r\n"),
             windowLines.constData());

    Line line;
    writeFile(line.path("satz.txt"), kSetFile);
    const Run sent = ctl({"send", line.path("satz.txt"), "--store"});
    QCOMPARE(sent.status, 0);
    QCOMPARE(sent.err, QStringLiteral("Parameter nach Tarvik übertragen!\n"
                                      "Daten wurden im EEProm gespeichert!\n"));
    QTRY_COMPARE(SimulatedController::received(line.log), windowLines + "L:;\r\nS:;\r\n");
    QTRY_VERIFY(!SimulatedController::notes(line.log).isEmpty());
    QVERIFY(SimulatedController::notes(line.log).last().startsWith("stored to EEPROM: A=1200 "));

    const QStringList history = line.history();
    QCOMPARE(history.size(), 1);
    QVERIFY2(history[0].endsWith("-gesendet.txt"), qPrintable(history[0]));
    QCOMPARE(line.historyFile(history[0]), windowLines);
}

void CtlLinkTest::version() {
    Line line;
    const Run run = ctl({"version", "--port", "COM1"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("Relais-Steuerung Tarvik V1.6c\n"));
    QCOMPARE(run.err, QStringLiteral("Version erfolgreich ausgelesen!\n"));
    QCOMPARE(line.history(), QStringList());
}

void CtlLinkTest::diff_data() {
    QTest::addColumn<QStringList>("options"); // of the simulated controller
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("controller equals the file")
        << QStringList{} << QStringList{"diff", "@defaults"} << 0 << QByteArray() << QString();
    QTest::newRow("controller against a file")
        << QStringList{"--callsign", "OK1AB"} << QStringList{"diff", "@changed"} << 1
        << QByteArray("Tonhöhe (A): 800 → 1200 [Hz]\n"
                      "CALL (C): OK1AB → DL1ABC\n"
                      "Flagbyte 1 (X), Bit 3 „DTMF-Öffnung“: an → aus\n")
        << QString();
    QTest::newRow("files naming only some keys")
        << QStringList{} << QStringList{"diff", "@partial", "@partial2"} << 1
        << QByteArray("Tonhöhe (A): 900 → 800 [Hz]\nTasttempo (B): fehlt → 80 [BpM]\n")
        << QString();
    QTest::newRow("keys missing in the reply")
        << QStringList{"--missing", "B"} << QStringList{"diff", "@defaults"} << 1
        << QByteArray("Tasttempo (B): fehlt → 80 [BpM]\n") << QString();
    QTest::newRow("two files") << QStringList{} << QStringList{"diff", "@changed", "@defaults"} << 1
                               << QByteArray("Tonhöhe (A): 1200 → 800 [Hz]\n"
                                             "CALL (C): DL1ABC → QZ7RTM\n"
                                             "Flagbyte 1 (X), Bit 3 „DTMF-Öffnung“: aus → an\n")
                               << QString();
    QTest::newRow("two equal files")
        << QStringList{} << QStringList{"diff", "@defaults", "@defaults"} << 0 << QByteArray()
        << QString();
    QTest::newRow("file missing") << QStringList{} << QStringList{"diff", "@fehlt.txt"} << 5
                                  << QByteArray() << "Fehler im Modul Datei_lesen 53\n";
    QTest::newRow("empty file, never equal to another")
        << QStringList{} << QStringList{"diff", "@empty", "@empty"} << 5 << QByteArray()
        << "Fehler im Modul Datei_lesen 62\n";
    QTest::newRow("binary file against the controller")
        << QStringList{} << QStringList{"diff", "@binary"} << 5 << QByteArray()
        << "Fehler im Modul Datei_lesen 62\n";
    QTest::newRow("binary file before a parameter file")
        << QStringList{} << QStringList{"diff", "@binary", "@defaults"} << 5 << QByteArray()
        << "Fehler im Modul Datei_lesen 62\n";
    QTest::newRow("controller silent")
        << QStringList{"--silent"} << QStringList{"diff", "@defaults"} << 4 << QByteArray()
        << "Fehler im Modul Daten_aus_Tarvik8090\n";
    QTest::newRow("no file") << QStringList{} << QStringList{"diff"} << 2 << QByteArray()
                             << "tarvik16-ctl: diff erwartet DATEI oder DATEI1 DATEI2\n";
    QTest::newRow("three files") << QStringList{}
                                 << QStringList{"diff", "@defaults", "@defaults", "@defaults"} << 2
                                 << QByteArray()
                                 << "tarvik16-ctl: diff erwartet DATEI oder DATEI1 DATEI2\n";
}

// diff prints the differing values as the window's comparison shows them and answers as diff
// does; it changes nothing in the controller and keeps nothing in the history.
void CtlLinkTest::diff() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);

    Line line(options);
    writeFile(line.path("defaults"), save(simulatorSet()));
    ParameterTexts changed = simulatorSet();
    changed.insert("A", "1200");
    changed.insert("C", "DL1ABC");
    changed.insert("X", "247");
    writeFile(line.path("changed"), save(changed));
    writeFile(line.path("partial"), "A:900;\r\n");
    writeFile(line.path("partial2"), "a:800;\r\nb:80;\r\n");
    writeFile(line.path("empty"), {});
    writeFile(line.path("binary"), QByteArray("\x7f"
                                              "ELF\x02\x01\x00\x00\xff\xfe\r\n\x00",
                                              13));
    for (QString &argument : arguments)
        if (argument.startsWith('@'))
            argument = line.path(argument.mid(1));

    const Run run = ctl(arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.out, out);
    QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
    const QByteArray received = SimulatedController::received(line.log);
    QVERIFY2(received.isEmpty() || received == "@:\r\n", received.constData());
    QCOMPARE(line.history(), QStringList());
}

// send --dry-run reads, prints what the send would change (the file's gaps filled as the send
// fills them) and puts nothing but the request on the line.
void CtlLinkTest::dryRunSendsNothing() {
    Line line({"--callsign", "OK1AB"});
    const auto setWith = [&](const QString &name, const QString &key, const QString &value) {
        ParameterTexts texts = simulatorSet();
        texts.insert("C", "OK1AB");
        texts.insert(key, value);
        writeFile(line.path(name), save(texts));
        return line.path(name);
    };
    const Run run = ctl({"send", setWith("satz.txt", "A", "1200"), "--dry-run"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("Tonhöhe (A): 800 → 1200 [Hz]\n"));
    QCOMPARE(run.err, QStringLiteral("Probelauf: nichts gesendet.\n"));
    QCOMPARE(SimulatedController::received(line.log), QByteArray("@:\r\n"));
    QCOMPARE(line.history(), QStringList());

    // As it would go out: a callsign that takes the ";" along differs.
    const Run semicolon = ctl({"send", setWith("c.txt", "C", "OK1AB;"), "--dry-run"});
    QCOMPARE(semicolon.status, 0);
    QCOMPARE(semicolon.out, QByteArray("CALL (C): OK1AB → OK1AB;\n"));

    const Run same = ctl({"send", setWith("gleich.txt", "C", "OK1AB"), "--dry-run"});
    QCOMPARE(same.status, 0);
    QCOMPARE(same.out, QByteArray());
    QCOMPARE(same.err,
             QStringLiteral("Probelauf: Das Senden würde nichts ändern; nichts gesendet.\n"));

    const Run both = ctl({"send", line.path("satz.txt"), "--dry-run", "--store"});
    QCOMPARE(both.status, 2);
    QCOMPARE(SimulatedController::received(line.log), QByteArray("@:\r\n@:\r\n@:\r\n"));
}

// --relais NAME before the command: the history goes into that repeater's folder; a name the
// operator has not made, or the option behind the command, is a wrong command line.
void CtlLinkTest::repeaterKeepsItsOwnHistory() {
    Line line;
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", line.path("config").toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
    saveRepeaters(repeatersFile(),
                  {{{"DB0ABC", line.path("abc")}, {"DB0XYZ", line.path("xyz")}}, "DB0XYZ"});

    const Run read = ctl({"--relais", "db0abc", "read"});
    QCOMPARE(read.status, 0);
    QCOMPARE(QDir(line.path("abc/history")).entryList(QDir::Files).size(), 1);
    QCOMPARE(line.history(), QStringList());
    QVERIFY(!QFileInfo::exists(line.path("xyz")));
    QCOMPARE(loadRepeaters(repeatersFile()).lastUsed, QStringLiteral("DB0XYZ"));

    const Run unknown = ctl({"--relais", "DB0QQQ", "read"});
    QCOMPARE(unknown.status, 2);
    QCOMPARE(unknown.err, QStringLiteral("tarvik16-ctl: Ein Relais namens „DB0QQQ“ gibt es "
                                         "nicht. Angelegt sind: DB0ABC, DB0XYZ.\n"));
    const Run behind = ctl({"read", "--relais", "DB0ABC"});
    QCOMPARE(behind.status, 2);
    const Run noName = ctl({"--relais"});
    QCOMPARE(noName.status, 2);
    QVERIFY2(noName.err.startsWith("tarvik16-ctl: --relais erwartet den Namen eines Relais\n"),
             qPrintable(noName.err));
    QCOMPARE(SimulatedController::received(line.log), QByteArray("@:\r\n"));
}

void CtlLinkTest::failures_data() {
    QTest::addColumn<QStringList>("options"); // of the simulated controller
    QTest::addColumn<QString>("com1");        // "missing", "held" (by this test), or its line
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report"); // how the one message begins
    QTest::addColumn<bool>("sends");     // whether anything went on the line

    const QString read = "Fehler im Modul Daten_aus_Tarvik";
    QTest::newRow("no such port") << QStringList{} << "missing" << QStringList{"read"} << 3
                                  << read + "8002\n"
                                  << false;
    QTest::newRow("port held") << QStringList{} << "held" << QStringList{"version"} << 3
                               << "Fehler im Modul Versionsabfrage 8005\n"
                               << false;
    QTest::newRow("no such port, send") << QStringList{} << "missing" << QStringList{"send", "@set"}
                                        << 3 << "Fehler im Modul Daten_in_Tarvik_speichern 8002\n"
                                        << false;
    QTest::newRow("silent") << QStringList{"--silent"} << "" << QStringList{"read"} << 4
                            << read + "8090\n"
                            << true;
    QTest::newRow("overlong") << QStringList{"--overlong"} << "" << QStringList{"read"} << 4
                              << read + "8091\n"
                              << true;
    QTest::newRow("keys missing")
        << QStringList{"--missing", "D,K3"} << "" << QStringList{"read", "@gelesen.txt"} << 4
        << "Daten aus Tarvik unvollständig ausgelesen! In der Antwort fehlen: D, K3." << true;
    QTest::newRow("number beyond range")
        << QStringList{"--report", "R=1e308"} << "" << QStringList{"read", "@gelesen.txt"} << 4
        << "Daten aus Tarvik unvollständig ausgelesen! In der Antwort fehlen: R." << true;
    QTest::newRow("hangs up") << QStringList{"--hangup-after", "20"} << "" << QStringList{"version"}
                              << 3 << "Fehler im Modul Versionsabfrage 57\n"
                              << true;
    QTest::newRow("no such file") << QStringList{} << "" << QStringList{"send", "@fehlt.txt"} << 5
                                  << "Fehler im Modul Datei_lesen 53\n"
                                  << false;
    QTest::newRow("flag value no byte") << QStringList{} << "" << QStringList{"send", "@x300"} << 5
                                        << "Fehler im Modul Datei_lesen 6" << false;
    QTest::newRow("code line at the end") << QStringList{} << "" << QStringList{"send", "@k-end"}
                                          << 5 << "Fehler im Modul Datei_lesen 62" << false;
    // A file that is no whole set would send defaults for what it lacks: it sends nothing.
    const QString incomplete =
        "Die Datei ist kein vollständiger Parametersatz, es wurde nichts übertragen!";
    const QString allKeys = "A, B, C, D, E, F, G, H, I, J, K1, K2, K3, K4, K5, K6, M, N, O, P, Q, "
                            "R, T, U, X, Y";
    QTest::newRow("only A") << QStringList{} << "" << QStringList{"send", "@nur-a"} << 5
                            << incomplete + " Es fehlen: " + allKeys.mid(3) + ".\n"
                            << false;
    QTest::newRow("no parameter file") << QStringList{} << "" << QStringList{"send", "@hallo"} << 5
                                       << incomplete + " Es fehlen: " + allKeys + ".\n"
                                       << false;
    QTest::newRow("empty file") << QStringList{} << "" << QStringList{"send", "@leer"} << 5
                                << incomplete + " Es fehlen: " + allKeys + ".\n"
                                << false;
    QTest::newRow("values the boxes would not take")
        << QStringList{} << "" << QStringList{"send", "@bad-values"} << 5
        << incomplete + " Es fehlen: T. Ungültige Werte: A, Q, R.\n"
        << false;
    QTest::newRow("read into a missing folder")
        << QStringList{} << "" << QStringList{"read", "@fehlt/gelesen.txt"} << 5
        << "Fehler im Modul Daten_in_Datei_speichern 76\n"
        << true;
    QTest::newRow("unknown option") << QStringList{} << "" << QStringList{"read", "--store"} << 2
                                    << "tarvik16-ctl: unbekannte Option: --store\n"
                                    << false;
    QTest::newRow("wrong port") << QStringList{} << "" << QStringList{"version", "--port", "COM3"}
                                << 2 << "tarvik16-ctl: --port erwartet COM1 oder COM2" << false;
}

// Each failure ends the command with its own status and one message; a bad file sends nothing.
void CtlLinkTest::failures() {
    QFETCH(QStringList, options);
    QFETCH(QString, com1);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, report);
    QFETCH(bool, sends);

    Line line(options);
    writeFile(line.path("set"), kSetFile);
    writeFile(line.path("x300"), "A:900;\r\nX:300;\r\n");
    writeFile(line.path("k-end"), "A:900;\r\nK:1");
    writeFile(line.path("nur-a"), "A:1200;\r\n");
    writeFile(line.path("hallo"), "Hallo Welt\r\n");
    writeFile(line.path("leer"), "");
    // A below its range, Q not above F, R above its range, and no T.
    QByteArray badValues = QByteArray(kSetFile)
                               .replace("a:1200", "A:599")
                               .replace("Q:100", "Q:20")
                               .replace("R:150", "R:151")
                               .replace("T:rundspr;\r\n", "");
    writeFile(line.path("bad-values"), badValues);
    for (QString &argument : arguments)
        if (argument.startsWith('@'))
            argument = line.path(argument.mid(1));
    if (com1 == "missing")
        qputenv("TARVIK_COM1", line.path("missing").toLocal8Bit());
    QtSerialPort holder(comDevicePath);
    if (com1 == "held")
        holder.open("COM1", PortSettings::controllerLink());

    const Run run = ctl(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.startsWith(report), qPrintable(run.err));
    // A controller that does not answer: what to check, on the port used, as a further line.
    if (options.contains("--silent"))
        QVERIFY2(run.err.contains("\nBitte prüfen: das Kabel zum Controller, die für COM1 gewählte "
                                  "Schnittstelle (" +
                                  line.link + ") und die Stromversorgung des Controllers."),
                 qPrintable(run.err));
    QCOMPARE(run.err.count("Fehler im Modul") + run.err.count("tarvik16-ctl:") +
                 run.err.count("unvollständig") + run.err.count("kein vollständiger"),
             1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(!QFile::exists(line.path("gelesen.txt")));
    if (!sends)
        QCOMPARE(SimulatedController::received(line.log), QByteArray());
    // Only the read that went through keeps its copy, though its file could not be written.
    QCOMPARE(line.history().size(), arguments.first() == "read" && status == 5 ? 1 : 0);
}

// A data folder that cannot hold the history: the operation succeeds all the same, and the
// failure is reported once, after its own messages.
void CtlLinkTest::historyThatCannotBeWritten() {
    Line line;
    writeFile(line.data, "kein Ordner");
    writeFile(line.path("set"), kSetFile);

    const Run read = ctl({"read", line.path("gelesen.txt")});
    QCOMPARE(read.status, 0);
    QVERIFY2(read.err.startsWith("Daten aus Tarvik erfolgreich ausgelesen!\n"
                                 "Fehler im Modul Verlauf 7"),
             qPrintable(read.err));
    QCOMPARE(read.err.count("Fehler im Modul"), 1);
    QVERIFY(readFile(line.path("gelesen.txt")).startsWith("A:800;\r\n"));

    const Run sent = ctl({"send", line.path("set")});
    QCOMPARE(sent.status, 0);
    QVERIFY2(sent.err.startsWith("Parameter nach Tarvik übertragen!\nFehler im Modul Verlauf 7"),
             qPrintable(sent.err));
    QCOMPARE(sent.err.count("Fehler im Modul"), 1);
    QTRY_VERIFY(SimulatedController::received(line.log).endsWith("Y:6;\r\n"));

    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    button(window, "Daten_aus_Tarvik")->click();
    button(window, "Daten_in_Tarvik_speichern")->click();
    QCOMPARE(prompts.messages.size(), 4);
    QVERIFY(prompts.messages[0].text.endsWith("Daten aus Tarvik erfolgreich ausgelesen!"));
    QVERIFY2(prompts.log[1].startsWith("critical|Problem|Fehler im Modul Verlauf 7"),
             qPrintable(prompts.log[1]));
    QCOMPARE(prompts.log[2], QStringLiteral("info|TARVIK16|Parameter nach Tarvik übertragen!"));
    QVERIFY(prompts.log[3].startsWith("critical|Problem|Fehler im Modul Verlauf 7"));
    QCOMPARE(window.text("C"), QStringLiteral("DL1ABC"));
}

void CtlLinkTest::help_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::newRow("program") << QStringList{"--help"} << "tarvik16-ctl [--relais NAME] BEFEHL";
    for (const char *command : {"version", "read", "send", "diff", "play"})
        QTest::newRow(command) << QStringList{command, "--help"}
                               << QStringLiteral("tarvik16-ctl %1").arg(command);
}

// --help of each command answers on the standard output, whatever else stands beside it.
void CtlLinkTest::help() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    const Run run = ctl(arguments + QStringList{"--unbekannt"});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(("Aufruf: " + usage).toLocal8Bit()), run.out.constData());
    QCOMPARE(run.err, QString());
}

QTEST_MAIN(CtlLinkTest)
#include "tst_ctl_link.moc"
