// SPDX-License-Identifier: GPL-3.0-or-later
// tarvik16-ctl codes: one line per panel button with the caption the panel shows after its
// start-up in the same working folder, so that a script finds a command by its words.

#include "working_folder.h"

#include "ctl/ctl_run.h"
#include "ctl/ctl_seams.h"
#include "panel/command_catalogue.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "platform/testing/recording_sound_output.h"
#include "platform/testing/recording_transmitter_lock.h"
#include "repeaters/repeater_in_use.h"
#include "repeaters/repeaters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;
using tarvik::testing::RecordingSerialPort;
using tarvik::testing::RecordingSoundOutput;

namespace {

struct Run {
    RecordingSerialPort linkPort;
    RecordingSerialPort pttPort;
    RecordingSoundOutput sound;
    testing::RecordingTransmitterLock transmitter;
    RecordingPrompts prompts;
    QByteArray output;
    int status = -1;

    Run(const QStringList &arguments, const QString &folder) {
        CtlSeams seams{.linkPort = linkPort,
                       .pttPort = pttPort,
                       .sound = sound,
                       .transmitter = transmitter,
                       .prompts = prompts,
                       .output = [this](const QByteArray &bytes) { output += bytes; },
                       .workingFolder = folder};
        status = runCtl(arguments, seams);
    }
};

} // namespace

class CtlCodesTest : public QObject {
    Q_OBJECT

  private slots:
    void captionsAsThePanelShowsThem_data();
    void captionsAsThePanelShowsThem();
    void refusals_data();
    void refusals();
    void theRepeaterInUseGivesItsCaptionsAndIsNamed();
};

void CtlCodesTest::captionsAsThePanelShowsThem_data() {
    QTest::addColumn<QString>("fileName"); // the button-label file; empty: none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines"); // some of the lines printed

    const QStringList shared{"6\t60\t69\t9", "6\t120\t69\t9", "4\tSendesperre ein\t46\t6"};
    QTest::newRow("no Button.txt")
        << "" << QByteArray()
        << shared + QStringList{"1\tOutput 1ein\t11\t1", "2\tTonrufauswertung aus\t21\t1"};
    QTest::newRow("outputs renamed, blanks made one")
        << "Button.txt"
        << QByteArray("Relais  Nord ein\r\nRelais Nord aus\r\nc\r\nd\r\ne\r\nLicht aus\r\n")
        << shared + QStringList{"1\tRelais Nord ein\t11\t1", "1\tRelais Nord aus\t12\t2",
                                "1\tLicht aus\t16\t6"};
    QTest::newRow("file name in small letters")
        << "button.txt" << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n")
        << QStringList{"1\ta\t11\t1", "1\tf\t16\t6"};
}

// Every button once, in the panel's order, with the caption the panel shows (renamed outputs
// included), its code and its command character; both buttons of the shared code 69.
void CtlCodesTest::captionsAsThePanelShowsThem() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, lines);

    WorkingFolder folder;
    if (!fileName.isEmpty())
        folder.write(fileName, content);
    Run run({"codes"}, folder.root());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.prompts.log, QStringList());

    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    loadPanel(panel, prompts);
    QStringList expected;
    for (const CatalogueCommand &command : catalogueCommands()) {
        const auto *button = panel.findChild<QPushButton *>(command.buttonName);
        QVERIFY(button);
        expected.append(QStringLiteral("%1\t%2\t%3\t%4")
                            .arg(command.group)
                            .arg(button->text().simplified(), command.code, command.code.mid(1)));
    }
    const QStringList printed = QString::fromUtf8(run.output).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(printed, expected);
    for (const QString &line : lines)
        QVERIFY2(printed.contains(line), qPrintable(line));
}

void CtlCodesTest::refusals_data() {
    QTest::addColumn<QByteArray>("buttonFile"); // empty: none
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report"); // how the first message begins

    QTest::newRow("Button.txt ends early")
        << QByteArray("a\r\nb\r\n") << QStringList{"codes"} << 5 << "Fehler im Modul Form-Load 62";
    QTest::newRow("an operand") << QByteArray() << QStringList{"codes", "11"} << 2
                                << "tarvik16-ctl: codes erwartet keine Angabe: 11";
    QTest::newRow("play of no code points to codes")
        << QByteArray() << QStringList{"play", "19"} << 2
        << "tarvik16-ctl: 19 ist kein Befehlscode des Bedienfelds (zwei Zeichen, z. B. 15 oder "
           "3*; tarvik16-ctl codes zeigt alle)";
}

// What cannot be listed prints nothing and says why, with the status a script tells apart.
void CtlCodesTest::refusals() {
    QFETCH(QByteArray, buttonFile);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, report);

    WorkingFolder folder;
    if (!buttonFile.isEmpty())
        folder.write("Button.txt", buttonFile);
    Run run(arguments, folder.root());
    QCOMPARE(run.status, status);
    QCOMPARE(run.output, QByteArray());
    QVERIFY(!run.prompts.messages.isEmpty());
    QVERIFY2(run.prompts.messages[0].text.startsWith(report),
             qPrintable(run.prompts.messages[0].text));
}

// Without --relais, once repeaters were made: the captions of the repeater the panel used last,
// and a line on stderr that names it, as read, send and play say theirs.
void CtlCodesTest::theRepeaterInUseGivesItsCaptionsAndIsNamed() {
    QTemporaryDir home;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_CONFIG_HOME", savedConfig);
        setRepeaterFolder({});
    });
    const QString folder = home.filePath("db0abc");
    QVERIFY(QDir().mkpath(folder));
    QFile labels(folder + "/Button.txt");
    QVERIFY(labels.open(QIODevice::WriteOnly));
    labels.write("Licht ein\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    labels.close();
    saveRepeaters(repeatersFile(), {{{"DB0ABC", folder}}, "DB0ABC"});
    QVERIFY(QDir().mkpath(home.filePath("leer")));

    const Run run({"codes"}, home.filePath("leer"));
    QCOMPARE(run.status, 0);
    QVERIFY2(run.output.startsWith("1\tLicht ein\t11\t1\n"), run.output.constData());
    QCOMPARE(run.prompts.log,
             QStringList{"info|TARVIK16|tarvik16-ctl: Relais „DB0ABC“ (zuletzt im Bedienfeld "
                         "benutzt), Ordner " +
                         folder});
}

QTEST_MAIN(CtlCodesTest)
#include "tst_ctl_codes.moc"
