// SPDX-License-Identifier: GPL-3.0-or-later
// tarvik16-ctl play on recording seams: it composes, plays and keys exactly as the panel does
// after its start-up in the same working folder, and plays nothing when its settings or its
// command line are not right.

#include "panel/command_catalogue.h"
#include "working_folder.h"

#include "ctl/ctl_run.h"
#include "ctl/ctl_seams.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "platform/failure.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "platform/testing/recording_sound_output.h"
#include "platform/testing/recording_transmitter_lock.h"
#include "player/player.h"
#include "repeaters/data_folder.h"
#include "repeaters/repeater_in_use.h"
#include "repeaters/repeaters.h"
#include "station/com_ports.h"
#include "station/station_keyer.h"
#include "station/station_settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;
using tarvik::testing::RecordingSerialPort;
using tarvik::testing::RecordingSoundOutput;
using tarvik::testing::RecordingTransmitterLock;

namespace {

QByteArray lines(const QList<QByteArray> &values) {
    QByteArray bytes;
    for (const QByteArray &value : values)
        bytes += value + "\r\n";
    return bytes;
}

// An access-code file with the given Highspeed, pause, PTT and port.
QByteArray codeFile(const QByteArray &highspeed, const QByteArray &pause, const QByteArray &ptt,
                    const QByteArray &port) {
    return lines(
        {"#", "1111", "2222", "3333", "4444", "5555", "6666", highspeed, pause, ptt, port});
}

// The seams of one run, all recording into one list of events.
struct Recorded {
    QStringList events;
    RecordingSerialPort linkPort;
    RecordingSerialPort pttPort{&events};
    RecordingSoundOutput sound{&events};
    RecordingTransmitterLock transmitter;
    RecordingPrompts prompts;
    QByteArray output;

    int run(const QStringList &arguments, const QString &folder) {
        CtlSeams seams{.linkPort = linkPort,
                       .pttPort = pttPort,
                       .sound = sound,
                       .transmitter = transmitter,
                       .prompts = prompts,
                       .output = [this](const QByteArray &bytes) { output += bytes; },
                       .workingFolder = folder};
        return runCtl(arguments, seams);
    }
    int play(const QStringList &arguments, const QString &folder) {
        return run(QStringList{"play"} + arguments, folder);
    }
};

// A configuration folder of the test's own, where the repeater list lives; the one before and
// the repeater folder in use come back at the end.
struct PrivateConfigHome {
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");

    PrivateConfigHome() { qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit()); }
    ~PrivateConfigHome() {
        qputenv("XDG_CONFIG_HOME", saved);
        setRepeaterFolder({});
    }
    QString filePath(const QString &name) const { return home.filePath(name); }
};

} // namespace

class CtlPlayTest : public QObject {
    Q_OBJECT

  private slots:
    void playsAsThePanel_data();
    void playsAsThePanel();
    void failures_data();
    void failures();
    void repeaterGivesItsCodes();
    void aRepeaterWithoutCodesSaysSoBeforePlayingTheFallbacks();
    void relaisAfterTheCommandIsRefusedWithItsPlace();
    void withoutRelaisTheCodesThePanelWouldUse();
    void stationOptionsOverrideTheStoredSettings();
    void unreadableStoredSettings_data();
    void unreadableStoredSettings();
    void aSignalStopsTheSequenceAndReleasesTheTransmitter_data();
    void aSignalStopsTheSequenceAndReleasesTheTransmitter();
    void aTransmitterAnotherProgramHoldsIsWaitedForAndNamedOnce();
    void aTransmitterThatStaysTakenEndsWithItsOwnStatus_data();
    void aTransmitterThatStaysTakenEndsWithItsOwnStatus();
};

void CtlPlayTest::playsAsThePanel_data() {
    QTest::addColumn<QString>("fileName"); // empty: none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments");
    // What the operator would change on the panel after its start-up: -1 or empty for nothing.
    QTest::addColumn<int>("ptt");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("highspeed");
    QTest::addColumn<int>("pause");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("fallbacks") << "" << QByteArray() << QStringList{"15", "3*"} << -1 << "" << -1
                               << -1 << QByteArray("*62725\n*6275*\n");
    QTest::newRow("file: PTT on COM2, Highspeed, pause 3")
        << "DTMF_CODE.INI" << codeFile("1", "3", "1", "COM2") << QStringList{"11", "69"} << -1 << ""
        << -1 << -1 << QByteArray("#11111\n#66669\n");
    QTest::newRow("file in small letters, PTT greyed")
        << "dtmf_code.ini" << codeFile("0", "2", "2", "COM1") << QStringList{"24"} << -1 << "" << -1
        << -1 << QByteArray("#22224\n");
    QTest::newRow("options override the file")
        << "DTMF_CODE.INI" << codeFile("1", "3", "1", "COM2")
        << QStringList{"--port", "COM1", "--no-highspeed", "--pause", "7", "5A"} << -1 << "COM1"
        << 0 << 7 << QByteArray("#5555A\n");
    QTest::newRow("PTT off by option")
        << "DTMF_CODE.INI" << codeFile("0", "1", "1", "COM1") << QStringList{"--no-ptt", "12"} << 0
        << "" << -1 << -1 << QByteArray("#11112\n");
    QTest::newRow("PTT on by option, fallbacks")
        << "" << QByteArray() << QStringList{"--ptt", "--highspeed", "61"} << 1 << "" << 1 << -1
        << QByteArray("*36831\n");
    QTest::newRow("codes from another file")
        << "@andere.ini" << codeFile("0", "1", "1", "COM2") << QStringList{"42"} << -1 << "" << -1
        << -1 << QByteArray("#44442\n");
}

// The same working folder, the same codes: the panel after its start-up (with the operator's
// changes) and the command line key, play and wait alike, event for event.
void CtlPlayTest::playsAsThePanel() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(int, ptt);
    QFETCH(QString, port);
    QFETCH(int, highspeed);
    QFETCH(int, pause);
    QFETCH(QByteArray, output);

    WorkingFolder folder;
    // A codes file from elsewhere: the panel has it in its working folder, the command line
    // one without any.
    const bool elsewhere = fileName.startsWith('@');
    if (!fileName.isEmpty())
        folder.write(elsewhere ? "DTMF_CODE.INI" : fileName, content);
    QTemporaryDir otherFolder;
    QString ctlFolder = folder.root();
    if (elsewhere) {
        const QString path = otherFolder.filePath(fileName.mid(1));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(QDir(otherFolder.path()).mkdir("leer"));
        ctlFolder = otherFolder.filePath("leer");
        arguments = QStringList{"--codes", path} + arguments;
    }

    Recorded panelRun;
    PanelWindow panel(panelRun.prompts);
    loadPanel(panel, panelRun.prompts);
    if (ptt >= 0)
        panel.setPttValue(ptt);
    if (!port.isEmpty())
        panel.setPortText(port);
    if (highspeed >= 0)
        panel.setHighspeedValue(highspeed);
    if (pause > 0)
        panel.setPauseValue(pause);
    {
        Player player(
            panelRun.sound,
            [&](const StationSettings &station, const QString &name) {
                return makeStationKeyer(station, name, panelRun.pttPort);
            },
            panelRun.transmitter);
        QSignalSpy finished(&player, &Player::finished);
        for (const QString &code : arguments)
            if (code.size() == 2) {
                const qsizetype before = finished.size();
                player.play(composeSequence(code, panel.entries()), panel, loadStationSettings());
                QTRY_COMPARE(finished.size(), before + 1);
            }
    }
    // The panel's player has given its keying device back, as tarvik16-ctl's has at its end.
    QCOMPARE(panelRun.prompts.log, QStringList());

    Recorded ctlRun;
    QCOMPARE(ctlRun.play(arguments, ctlFolder), 0);
    QCOMPARE(ctlRun.output, output);
    QCOMPARE(ctlRun.events, panelRun.events);
    QCOMPARE(ctlRun.prompts.log, QStringList());
    QCOMPARE(ctlRun.linkPort.opens, 0);
}

// --relais NAME: DTMF_CODE.INI of that repeater's folder, not of the working folder.
void CtlPlayTest::repeaterGivesItsCodes() {
    const PrivateConfigHome home;
    const QString folder = home.filePath("db0abc");
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "/DTMF_CODE.INI");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(codeFile("0", "1", "0", "COM1"));
    file.close();
    saveRepeaters(repeatersFile(), {{{"DB0ABC", folder}}, "DB0ABC"});

    Recorded run;
    QCOMPARE(run.run({"--relais", "db0abc", "play", "24"}, home.filePath("leer")), 0);
    QCOMPARE(run.output, QByteArray("#22224\n"));
    QCOMPARE(run.prompts.log, QStringList());
}

// A repeater whose folder lacks DTMF_CODE.INI plays the panel's fallbacks, and says so, with or
// without --relais; --codes names the file and says nothing.
void CtlPlayTest::aRepeaterWithoutCodesSaysSoBeforePlayingTheFallbacks() {
    const PrivateConfigHome home;
    const QString folder = home.filePath("db0abc");
    QVERIFY(QDir().mkpath(folder));
    saveRepeaters(repeatersFile(), {{{"DB0ABC", folder}}, "DB0ABC"});
    const QString told = "warning|TARVIK16|tarvik16-ctl: Relais „DB0ABC“: kein DTMF_CODE.INI in " +
                         folder +
                         "; es gelten die Voreinstellungen des Bedienfelds (Startzeichen *, "
                         "Zugangscodes 6272, 6273, 6275, 6277, 3681, 3683)";

    Recorded named;
    QCOMPARE(named.run({"--relais", "DB0ABC", "play", "24"}, home.filePath("leer")), 0);
    QCOMPARE(named.output, QByteArray("*62734\n"));
    QCOMPARE(named.prompts.log, QStringList{told});

    Recorded lastUsed;
    QCOMPARE(lastUsed.play({"24"}, home.filePath("leer")), 0);
    QCOMPARE(lastUsed.output, QByteArray("*62734\n"));
    QCOMPARE(lastUsed.prompts.log.size(), 2);
    QCOMPARE(lastUsed.prompts.log.last(), told);

    const QString codes = home.filePath("codes.ini");
    QFile file(codes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(codeFile("0", "1", "0", "COM1"));
    file.close();
    Recorded given;
    QCOMPARE(
        given.run({"--relais", "DB0ABC", "play", "--codes", codes, "24"}, home.filePath("leer")),
        0);
    QCOMPARE(given.prompts.log, QStringList());
}

// --relais names the repeater before the command; after it, the refusal says where it belongs.
void CtlPlayTest::relaisAfterTheCommandIsRefusedWithItsPlace() {
    Recorded run;
    QCOMPARE(run.run({"play", "--relais", "DB0ABC", "15"}, QDir::currentPath()), 2);
    QCOMPARE(run.output, QByteArray());
    QCOMPARE(run.prompts.log,
             QStringList{"critical|TARVIK16|tarvik16-ctl: --relais steht vor dem Befehl: "
                         "tarvik16-ctl --relais NAME play …\nHilfe: tarvik16-ctl play --help"});
}

// Without --relais, where repeaters were made: a DTMF_CODE.INI in the working folder as the
// panel started there reads it, else the repeater the panel used last, never the fallback
// codes; which one, it says.
void CtlPlayTest::withoutRelaisTheCodesThePanelWouldUse() {
    const PrivateConfigHome home;
    const auto write = [](const QString &folder, const QByteArray &bytes) {
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + "/DTMF_CODE.INI");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString abc = home.filePath("db0abc");
    write(abc, codeFile("0", "1", "0", "COM1"));
    write(home.filePath("db0xyz"),
          lines({"#", "0", "3333", "0", "0", "0", "0", "0", "1", "0", "COM1"}));
    saveRepeaters(repeatersFile(),
                  {{{"DB0XYZ", home.filePath("db0xyz")}, {"DB0ABC", abc}}, "DB0ABC"});
    const QString working = home.filePath("arbeit");
    QVERIFY(QDir().mkpath(working));

    const auto play = [&working](Recorded &run) { return run.play({"24"}, working); };
    Recorded lastUsed;
    QCOMPARE(play(lastUsed), 0);
    QCOMPARE(lastUsed.output, QByteArray("#22224\n"));
    QCOMPARE(lastUsed.prompts.log,
             QStringList{"info|TARVIK16|tarvik16-ctl: Relais „DB0ABC“ (zuletzt im "
                         "Bedienfeld benutzt), Ordner " +
                         abc});

    write(working, lines({"*", "0", "7777", "0", "0", "0", "0", "0", "1", "0", "COM1"}));
    Recorded here;
    QCOMPARE(play(here), 0);
    QCOMPARE(here.output, QByteArray("*77774\n"));
    QCOMPARE(here.prompts.log,
             QStringList{"info|TARVIK16|tarvik16-ctl: " + working +
                         "/DTMF_CODE.INI im Arbeitsverzeichnis, kein Relais; Verlauf in " +
                         dataFolder()});
}

// --ptt-method, --ptt-invert, --tx-delay and --tx-tail key as they say, whatever is stored.
void CtlPlayTest::stationOptionsOverrideTheStoredSettings() {
    WorkingFolder folder;
    folder.write("DTMF_CODE.INI", codeFile("0", "1", "1", "COM2"));
    Recorded run;
    run.sound.held = true;
    // 50 ms before the key, no delay; the tones of "#11111" with their gaps; 100 ms of tail.
    const qint64 key = 551;
    const qint64 end = key + 6 * (2756 + 441) + 1102;
    QTimer::singleShot(0, [&] {
        run.sound.run();
        run.events.append(QStringLiteral("written %1").arg(run.sound.written.size()));
        for (const qint64 frames : {key - 1, key, end - 1, end})
            run.sound.play(frames);
        run.sound.drain();
    });

    StationSettings stored;
    stored.soundOutput = QStringLiteral("alsa_output.pci-0000_00_1b.0.analog-stereo");
    stored.soundOutputDescription = QStringLiteral("Eingebautes Tongerät");
    storeStationSettings(stored);
    const auto restore = qScopeGuard([] { storeStationSettings(StationSettings{}); });

    QCOMPARE(run.play({"--ptt-method", "dtr", "--ptt-invert", "--tx-delay", "0", "--tx-tail", "100",
                       "--sound", "tarvik_other", "11"},
                      folder.root()),
             0);
    // The stored description named the stored output: a report must not give it to another.
    QCOMPARE(run.sound.output, QStringLiteral("tarvik_other"));
    QCOMPARE(run.sound.outputDescription, QString());

    // Inverted: DTR idles high and falls to key.
    QCOMPARE(run.events.filter(QRegularExpression("^(open|dtr|rts|close|written)")),
             (QStringList{"open COM2 9600 none", "dtr up", QStringLiteral("written %1").arg(end),
                          "dtr down", "dtr up", "dtr up", "close"}));
    QCOMPARE(run.output, QByteArray("#11111\n"));
}

void CtlPlayTest::unreadableStoredSettings_data() {
    QTest::addColumn<QByteArray>("station"); // the [station] lines of tarvik16.conf
    QTest::addColumn<QByteArray>("codes");   // DTMF_CODE.INI; empty: none (no PTT)
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told"); // in the one report; empty: none
    QTest::addColumn<QStringList>("keying");
    const QByteArray keyed = codeFile("0", "1", "1", "COM1");
    const QString refused = "Nichts wird gesendet und nichts getastet";
    QTest::newRow("unknown method, PTT")
        << QByteArray("keying=KAT\n") << keyed << QStringList{} << 5
        << "station/keying = „KAT“ (Tastung)\n" + refused << QStringList{};
    QTest::newRow("unknown method, no PTT")
        << QByteArray("keying=KAT\n") << QByteArray() << QStringList{} << 5
        << "station/keying = „KAT“" << QStringList{};
    QTest::newRow("unknown method, given on the command line")
        << QByteArray("keying=KAT\n") << keyed << QStringList{"--ptt-method", "dtr"} << 0 << ""
        << QStringList{"open COM1 9600 none",
                       "dtr down",
                       "dtr up",
                       "dtr down",
                       "dtr up",
                       "dtr down",
                       "dtr down",
                       "close"};
    QTest::newRow("CAT, model no number")
        << QByteArray("keying=cat\ncatModel=IC-7300\n") << QByteArray() << QStringList{} << 5
        << "station/catModel = „IC-7300“ (Tastung)" << QStringList{};
    QTest::newRow("CM108, GPIO 12")
        << QByteArray("keying=cm108\ngpio=12\n") << keyed << QStringList{} << 5
        << "station/gpio = „12“ (Tastung)" << QStringList{};
    QTest::newRow("RTS, inversion unreadable")
        << QByteArray("invert=ja\n") << keyed << QStringList{} << 5
        << "station/invert = „ja“ (Tastung)" << QStringList{};
    QTest::newRow("RTS, model of CAT unreadable")
        << QByteArray("catModel=IC-7300\n") << keyed << QStringList{} << 0
        << "station/catModel = „IC-7300“" << QStringList{"open COM1 9600 none",
                                                         "rts down",
                                                         "rts up",
                                                         "rts down",
                                                         "rts up",
                                                         "rts down",
                                                         "rts down",
                                                         "close"};
    // A damaged line costs only itself: the lines behind it are read as stored.
    QTest::newRow("output on a damaged line")
        << QByteArray("sound=\"default\nkeying=KAT\n") << QByteArray() << QStringList{} << 5
        << "station/sound = „\"default“ (Zeile 2, Tonausgabe)\nstation/keying = „KAT“ (Tastung)\n" +
               refused + ", bis die Tastung und die Tonausgabe"
        << QStringList{};
    QTest::newRow("output on a damaged line, given on the command line")
        << QByteArray("sound=\"default\nlevelDbfs=laut\n") << QByteArray()
        << QStringList{"--sound", "default"} << 0 << "station/levelDbfs = „laut“ (es gilt -12)"
        << QStringList{};
    QTest::newRow("method on a damaged line")
        << QByteArray("keying=\"dtr\n") << keyed << QStringList{} << 5
        << "station/keying = „\"dtr“ (Zeile 2, Tastung)\n" + refused + ", bis die Tastung unter"
        << QStringList{};
    QTest::newRow("level unreadable")
        << QByteArray("levelDbfs=laut\n") << QByteArray() << QStringList{} << 0
        << "station/levelDbfs = „laut“ (es gilt -12)" << QStringList{};
    QTest::newRow("method in capitals") << QByteArray("keying=DTR\n") << keyed << QStringList{} << 0
                                        << "" << QStringList{"open COM1 9600 none",
                                                             "dtr down",
                                                             "dtr up",
                                                             "dtr down",
                                                             "dtr up",
                                                             "dtr down",
                                                             "dtr down",
                                                             "close"};
}

// A damaged settings file never keys another way: the command is refused with status 5 and
// one report naming key and value, nothing opened or sounded; a harmless entry is told once
// and its default plays, both codes keyed once each and released again as the run ends.
void CtlPlayTest::unreadableStoredSettings() {
    QFETCH(QByteArray, station);
    QFETCH(QByteArray, codes);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, told);
    QFETCH(QStringList, keying);
    WorkingFolder folder;
    if (!codes.isEmpty())
        folder.write("DTMF_CODE.INI", codes);
    storeStationSettings(StationSettings{});
    const auto restore = qScopeGuard([] { storeStationSettings(StationSettings{}); });
    {
        QFile file(configurationFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[station]\n" + station);
    }
    Recorded run;

    QCOMPARE(run.play(options + QStringList{"11", "12"}, folder.root()), status);
    if (told.isEmpty()) {
        QCOMPARE(run.prompts.log, QStringList());
    } else {
        // A damaged line is also told as the file's damage, once in a run of the program.
        const qsizetype damageTold = run.prompts.messages.size() - 1;
        QVERIFY(damageTold == 0 || (damageTold == 1 && told.contains("(Zeile ")));
        const QString &text = run.prompts.messages.last().text;
        QVERIFY2(text.startsWith("Fehler im Modul Sender und Ton 380\n" + configurationFile()),
                 qPrintable(text));
        QVERIFY2(text.contains(told), qPrintable(text));
        QCOMPARE(text.contains("Nichts wird gesendet"), status != 0);
    }
    QCOMPARE(run.sound.starts, status == 0 ? 2 : 0);
    const QByteArray played = codes.isEmpty() ? "*62721\n*62722\n" : "#11111\n#11112\n";
    QCOMPARE(run.output, status == 0 ? played : QByteArray());
    QCOMPARE(run.events.filter(QRegularExpression("^(open|dtr|rts|close)")).join(", "),
             keying.join(", "));
    QVERIFY(!run.pttPort.rtsHigh() && !run.pttPort.dtrHigh());
}

void CtlPlayTest::failures_data() {
    QTest::addColumn<QByteArray>("file"); // DTMF_CODE.INI; empty: none
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("portFails");
    QTest::addColumn<bool>("soundFails");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report"); // how the first message begins
    QTest::addColumn<int>("reports");
    QTest::addColumn<QStringList>("events");

    const QByteArray keyed = codeFile("0", "1", "1", "COM1");
    QTest::newRow("pause the panel does not take")
        << codeFile("0", "11", "1", "COM1") << QStringList{"11"} << false << false << 5
        << "Fehler im Modul Form-Load 380\npause nimmt den Wert 11 nicht an (1 bis 10)" << 1
        << QStringList{};
    QTest::newRow("file ends early") << lines({"#", "1111"}) << QStringList{"11"} << false << false
                                     << 5 << "Fehler im Modul Form-Load 62" << 5 << QStringList{};
    QTest::newRow("codes file missing")
        << QByteArray() << QStringList{"--codes", "fehlt", "11"} << false << false << 5
        << "Fehler im Modul Form-Load 53" << 1 << QStringList{};
    QTest::newRow("no command code")
        << QByteArray() << QStringList{"19"} << false << false << 2
        << "tarvik16-ctl: 19 ist kein Befehlscode des Bedienfelds" << 1 << QStringList{};
    QTest::newRow("pause out of range")
        << QByteArray() << QStringList{"--pause", "0", "11"} << false << false << 2
        << "tarvik16-ctl: --pause erwartet" << 1 << QStringList{};
    // Station options out of their range: nothing is keyed with a setting the operator did not
    // mean.
    const QList<std::pair<QStringList, QString>> refused{
        {{"--tx-delay", "1001"}, "--tx-delay erwartet eine Zahl von 0 bis 1000, nicht 1001"},
        {{"--tx-tail", "-1"}, "--tx-tail erwartet eine Zahl von 0 bis 1000, nicht -1"},
        {{"--ptt-method", "vox"},
         "--ptt-method erwartet rts, dtr, cat, cm108 oder none, nicht vox"},
        {{"--gpio", "9"}, "--gpio erwartet eine Zahl von 1 bis 8, nicht 9"},
        {{"--cat-model", "0"}, "--cat-model erwartet eine Zahl von 1 bis 999999, nicht 0"},
        {{"--cat-speed", "fast"}, "--cat-speed erwartet eine Zahl von 300 bis 1000000, nicht fast"},
        {{"--level", "0.5"}, "--level erwartet eine Zahl von -60 bis 0 (dBFS), nicht 0.5"},
        {{"--twist", "-6,5"}, "--twist erwartet eine Zahl von -6 bis 6 (dB), nicht -6,5"},
        {{"--sound", " "}, "--sound erwartet einen Wert"},
        {{"--hidraw"}, "--hidraw erwartet einen Wert"},
    };
    for (const auto &[options, message] : refused)
        QTest::addRow("%s", qPrintable(options.join(' ')))
            << QByteArray() << QStringList{"11"} + options << false << false << 2
            << "tarvik16-ctl: " + message << 1 << QStringList{};
    // The panel plays the tones of a run whose keying failed, after one report; the codes
    // behind it are not played.
    // 200 ms of silence ahead of the tones: 50 ms before the key, 150 ms of TX delay.
    QTest::newRow("port held") << keyed << QStringList{"--ptt-method", "rts", "--tx-delay", "150",
                                                       "--tx-tail",    "0",   "11",         "12"}
                               << true << false << 3 << "Fehler im Modul WAVE-Ausgabe\n"
                               << 1
                               << QStringList{
                                      "open COM1 9600 none failed",
                                      "sound start 11025 Hz, wake 100 ms",
                                      "sound running",
                                      QStringLiteral("sound write %1").arg(20835 - 1653 + 2204),
                                      "sound finish",
                                      "sound drained"};
    QTest::newRow("sound fails") << keyed << QStringList{"11", "12"} << false << true << 1
                                 << "Fehler im Modul WAVE-Ausgabe\n"
                                 << 1 << QStringList{};
}

void CtlPlayTest::failures() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, arguments);
    QFETCH(bool, portFails);
    QFETCH(bool, soundFails);
    QFETCH(int, status);
    QFETCH(QString, report);
    QFETCH(int, reports);
    QFETCH(QStringList, events);

    WorkingFolder folder;
    if (!file.isEmpty())
        folder.write("DTMF_CODE.INI", file);
    Recorded run;
    if (portFails)
        run.pttPort.openFailure = Failure(error::PortInUse, "held");
    if (soundFails)
        run.sound.failAt = RecordingSoundOutput::FailAt::Opening;

    QCOMPARE(run.play(arguments, folder.root()), status);
    QCOMPARE(run.prompts.messages.size(), reports);
    QVERIFY2(run.prompts.messages[0].text.startsWith(report),
             qPrintable(run.prompts.messages[0].text));
    if (soundFails) {
        // One run only, released without RTS ever rising, since the output never ran; nothing
        // sounded, so nothing is printed.
        QCOMPARE(run.events.first(), QStringLiteral("open COM1 9600 none"));
        QVERIFY(!run.events.contains(QStringLiteral("rts up")));
        QCOMPARE(run.events.last(), QStringLiteral("close"));
        QVERIFY(!run.pttPort.rtsHigh());
        QCOMPARE(run.output, QByteArray());
    } else {
        QCOMPARE(run.events.join(", "), events.join(", "));
    }
}

void CtlPlayTest::aSignalStopsTheSequenceAndReleasesTheTransmitter_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Ending tarvik16-ctl from outside while the transmitter is keyed: the sound stops, RTS falls,
// the port closes, and the codes behind are not played.
void CtlPlayTest::aSignalStopsTheSequenceAndReleasesTheTransmitter() {
    QFETCH(int, signal);
    WorkingFolder folder;
    folder.write("DTMF_CODE.INI", codeFile("0", "1", "1", "COM1"));
    Recorded run;
    run.sound.held = true;
    QTimer::singleShot(0, [&] {
        run.sound.run();
        run.sound.play(run.sound.format.framesIn(Player::kKeyMargin));
        std::raise(signal);
    });

    QCOMPARE(run.play({"11", "12"}, folder.root()), 130);
    QCOMPARE(run.events.count(QStringLiteral("sound start 11025 Hz, wake 100 ms")), 1);
    const qsizetype up = run.events.indexOf(QStringLiteral("rts up"));
    QVERIFY2(up >= 0, qPrintable(run.events.join(", ")));
    QCOMPARE(run.events.mid(up + 1), (QStringList{"sound stop", "rts down", "rts down", "close"}));
    QVERIFY(!run.pttPort.rtsHigh());
    QCOMPARE(run.prompts.messages.size(), 0);
}

// Each sequence takes the transmitter for itself: the second one waits again, and the wait is
// said once for each sequence that waits.
void CtlPlayTest::aTransmitterAnotherProgramHoldsIsWaitedForAndNamedOnce() {
    WorkingFolder folder;
    Recorded run;
    run.transmitter.events = &run.events;
    run.transmitter.takenBy = QStringLiteral("Bedienfeld, PID 1234");
    QTimer::singleShot(200, [&] { run.transmitter.takenBy.clear(); });

    QCOMPARE(run.play({"15", "3*"}, folder.root()), 0);
    QCOMPARE(run.output, QByteArray("*62725\n*6275*\n"));
    QCOMPARE(run.prompts.messages.size(), 1);
    QCOMPARE(run.prompts.messages[0].text,
             QStringLiteral("wartet auf den Sender: Bedienfeld, PID 1234"));
    QCOMPARE(run.events.count("transmitter take"), 2);
    QCOMPARE(run.events.count("transmitter release"), 2);
    // Nothing sounded before the transmitter was taken.
    QVERIFY(run.events.indexOf("transmitter take") <
            run.events.indexOf("sound start 11025 Hz, wake 100 ms"));
}

void CtlPlayTest::aTransmitterThatStaysTakenEndsWithItsOwnStatus_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("waitMs"); // TARVIK_SENDER_WAIT_MS
    QTest::addColumn<QString>("report");

    QTest::newRow("--no-wait") << QStringList{"--no-wait", "15", "3*"} << QByteArray()
                               << "Sender belegt (Bedienfeld, PID 1234): die Sequenz *62725 "
                                  "wurde nicht gesendet.";
    QTest::newRow("the wait runs out") << QStringList{"15", "3*"} << QByteArray("300")
                                       << "Sender belegt (Bedienfeld, PID 1234): die Sequenz "
                                          "*62725 wurde nach 0,3 s Warten nicht gesendet.";
}

// Nothing is played, and nothing after it: a script learns that its command did not go out.
void CtlPlayTest::aTransmitterThatStaysTakenEndsWithItsOwnStatus() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, waitMs);
    QFETCH(QString, report);
    qputenv("TARVIK_SENDER_WAIT_MS", waitMs);
    const auto restore = qScopeGuard([] { qunsetenv("TARVIK_SENDER_WAIT_MS"); });
    WorkingFolder folder;
    Recorded run;
    run.transmitter.takenBy = QStringLiteral("Bedienfeld, PID 1234");

    QCOMPARE(run.play(arguments, folder.root()), 7);
    QCOMPARE(run.sound.starts, 0);
    QVERIFY(run.output.isEmpty());
    QStringList texts;
    for (const RecordingPrompts::Message &message : run.prompts.messages)
        texts.append(message.text);
    QVERIFY2(texts.last().endsWith(report), qPrintable(texts.join(" | ")));
    QCOMPARE(texts.size(), waitMs.isEmpty() ? 1 : 2);
    QVERIFY(!run.transmitter.asked());
}

QTEST_MAIN(CtlPlayTest)
#include "tst_ctl_play.moc"
