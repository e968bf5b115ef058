// SPDX-License-Identifier: GPL-3.0-or-later
#include "working_folder.h"

#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "platform/testing/recording_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using tarvik::PanelWindow;
using tarvik::testing::RecordingPrompts;

namespace {

// The six codes the panel shows when no access-code file exists and when its own files folder is
// new. An unreadable file does not fill them in; that test expects six empty boxes instead.
const QStringList kFallbackCodes = {"6272", "6273", "6275", "6277", "3681", "3683"};
// The six output captions the panel has when no label file is read. The leading blanks and the
// missing space in "1ein" are part of the expected text, because outputCaptions is compared
// exactly.
const QStringList kDesignCaptions = {"Output 1ein",  "Output 1aus",  "    Output 1 1Sekunde ein.",
                                     "Output 2 ein", "Output 2 aus", "    Output 2 1Sekunde ein."};

// Puts CRLF after every value, including the last. So lines({"a", "b"}) gives "a\r\nb\r\n", and an
// empty list gives an empty array with no line end at all.
QByteArray lines(const QList<QByteArray> &values) {
    QByteArray bytes;
    for (const QByteArray &value : values)
        bytes += value + "\r\n";
    return bytes;
}

// Access-code file of eleven lines with the given Highspeed and pause lines.
QByteArray withSettings(const QByteArray &highspeed, const QByteArray &pause) {
    return lines(
        {"#", "1111", "2222", "3333", "4444", "5555", "6666", highspeed, pause, "1", "COM2"});
}

// Turns the box into the same 0/1/2 scale that setPttValue and setHighspeedValue take: Unchecked
// 0, Checked 1, PartiallyChecked (greyed) 2. The rows can then state the file's numbers directly.
int checkValue(const QCheckBox *box) {
    return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
}

// Reads the boxes named Code1 to Code6 in group order. If a name were missing, findChild would
// return null and the test would crash instead of failing.
QStringList codeTexts(const PanelWindow &panel) {
    QStringList texts;
    for (int group = 1; group <= 6; ++group)
        texts.append(panel.findChild<QLineEdit *>(QStringLiteral("Code%1").arg(group))->text());
    return texts;
}

// Copies each caption into a QStringList so that QCOMPARE can set it against the row's caption
// list.
QStringList outputCaptions(const PanelWindow &panel) {
    QStringList captions;
    for (const QString &caption : panel.outputCaptions())
        captions.append(caption);
    return captions;
}

} // namespace

// Test class for how loadPanel fills a PanelWindow from the access-code file and the button-label
// file. Each slot with a _data partner runs once per row that the partner adds.
class TestPanelStartup : public QObject {
    Q_OBJECT

  private slots:
    void accessCodeFile_data();
    void accessCodeFile();
    void unreadableFileReportedOnce();
    void filesFolderOfItsOwn();
    void buttonLabelFile_data();
    void buttonLabelFile();
};

void TestPanelStartup::accessCodeFile_data() {
    QTest::addColumn<QString>("fileName"); // empty: no file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("highspeed");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("ptt");
    QTest::addColumn<QString>("port");
    // Holds the first line of each critical report, in order. A list of equal entries means one
    // report per line that could not be read.
    QTest::addColumn<QStringList>("reports");

    const QStringList fileCodes = {"1111", "2222", "3333", "4444", "5555", "6666"};
    const QStringList noCodes = {"", "", "", "", "", ""};
    // These two names are the two report texts the rows expect most often. Other report texts are
    // written out in the rows that expect them.
    const QString pastEnd = QStringLiteral("Fehler im Modul Form-Load 62");
    const QString notTaken = QStringLiteral("Fehler im Modul Form-Load 380");

    // With no file, the panel takes start "*", the fallback codes, Highspeed clear, pause 5, PTT
    // clear and port COM1, and makes no report.
    QTest::newRow("no file") << QString() << QByteArray() << "*" << kFallbackCodes << 0 << 5 << 0
                             << "COM1" << QStringList();
    // All eleven lines are taken: "1" ticks Highspeed, "7" sets the pause, "2" greys PTT, and the
    // last line chooses COM2.
    QTest::newRow("eleven lines") << "DTMF_CODE.INI"
                                  << lines({"#", "1111", "2222", "3333", "4444", "5555", "6666",
                                            "1", "7", "2", "COM2"})
                                  << "#" << fileCodes << 1 << 7 << 2 << "COM2" << QStringList();
    // The file is found although its name differs from DTMF_CODE.INI only in letter case.
    QTest::newRow("name in other letter case")
        << "dtmf_Code.Ini" << withSettings("0", "3") << "#" << fileCodes << 0 << 3 << 1 << "COM2"
        << QStringList();
    // With the port line missing there is one pastEnd report and an empty port box; everything
    // read before it stands.
    QTest::newRow("ten lines") << "DTMF_CODE.INI"
                               << lines({"#", "1111", "2222", "3333", "4444", "5555", "6666", "1",
                                         "7", "1"})
                               << "#" << fileCodes << 1 << 7 << 1 << "" << QStringList{pastEnd};
    // With eight lines, only the missing pause line is reported. The pause keeps 5, and PTT and
    // the port stay clear and empty without reports of their own.
    QTest::newRow("eight lines") << "DTMF_CODE.INI"
                                 << lines(
                                        {"#", "1111", "2222", "3333", "4444", "5555", "6666", "1"})
                                 << "#" << fileCodes << 1 << 5 << 0 << "" << QStringList{pastEnd};
    // Seven lines, ending after the last code, cause no report at all, and the settings keep 0, 5,
    // 0 and an empty port.
    QTest::newRow("seven lines") << "DTMF_CODE.INI"
                                 << lines({"#", "1111", "2222", "3333", "4444", "5555", "6666"})
                                 << "#" << fileCodes << 0 << 5 << 0 << "" << QStringList();
    // Two codes are read, the other four boxes stay empty, and four pastEnd reports follow.
    QTest::newRow("three lines") << "DTMF_CODE.INI" << lines({"#", "1111", "2222"}) << "#"
                                 << QStringList{"1111", "2222", "", "", "", ""} << 0 << 5 << 0 << ""
                                 << QStringList(4, pastEnd);
    // An empty file leaves even the start box empty, unlike the "no file" row, and gives seven
    // reports.
    QTest::newRow("empty file") << "DTMF_CODE.INI" << QByteArray() << "" << noCodes << 0 << 5 << 0
                                << "" << QStringList(7, pastEnd);
    // A pause outside 1 to 10 is refused with one notTaken report and ends at 1. PTT and the port
    // are still read afterwards, so reading goes on past the refusal.
    QTest::newRow("pause 0") << "DTMF_CODE.INI" << withSettings("1", "0") << "#" << fileCodes << 1
                             << 1 << 1 << "COM2" << QStringList{notTaken};
    QTest::newRow("pause 11") << "DTMF_CODE.INI" << withSettings("0", "11") << "#" << fileCodes << 0
                              << 1 << 1 << "COM2" << QStringList{notTaken};
    // Text that is no number is refused the same way as 0 or 11, and the pause ends at 1.
    QTest::newRow("pause of letters")
        << "DTMF_CODE.INI" << withSettings("0", "lang") << "#" << fileCodes << 0 << 1 << 1 << "COM2"
        << QStringList{notTaken};
    // An empty pause line is neither reported nor used, so the pause keeps 5.
    QTest::newRow("empty pause") << "DTMF_CODE.INI" << withSettings("0", "") << "#" << fileCodes
                                 << 0 << 5 << 1 << "COM2" << QStringList();
    // 9.5 lies halfway between 9 and 10 and goes to the even one, 10.
    QTest::newRow("pause 9.5 rounds to even")
        << "DTMF_CODE.INI" << withSettings("0", "9.5") << "#" << fileCodes << 0 << 10 << 1 << "COM2"
        << QStringList();
    // Under rounding to even, 1.5 and 2.5 both become 2, which greys the box, and 0.5 becomes 0,
    // which clears it.
    QTest::newRow("highspeed 1.5 greys") << "DTMF_CODE.INI" << withSettings("1.5", "4") << "#"
                                         << fileCodes << 2 << 4 << 1 << "COM2" << QStringList();
    QTest::newRow("highspeed 2.5 greys") << "DTMF_CODE.INI" << withSettings("2.5", "4") << "#"
                                         << fileCodes << 2 << 4 << 1 << "COM2" << QStringList();
    QTest::newRow("highspeed 0.5 clears") << "DTMF_CODE.INI" << withSettings("0.5", "4") << "#"
                                          << fileCodes << 0 << 4 << 1 << "COM2" << QStringList();
    // 1e20 is reported with its own number, not as notTaken, and Highspeed stays clear.
    QTest::newRow("highspeed too large for a number")
        << "DTMF_CODE.INI" << withSettings("1e20", "4") << "#" << fileCodes << 0 << 4 << 1 << "COM2"
        << QStringList{QStringLiteral("Fehler im Modul Form-Load 6")};
    // 3 is past the 0/1/2 scale, so it is refused with notTaken and the box stays clear.
    QTest::newRow("highspeed 3") << "DTMF_CODE.INI" << withSettings("3", "4") << "#" << fileCodes
                                 << 0 << 4 << 1 << "COM2" << QStringList{notTaken};
    // Entries are cut to each box's maxLength: "*#" becomes "*" in the one-character start box,
    // and "123456" becomes "1234" and "ABCDE" becomes "ABCD" in the four-character code boxes.
    QTest::newRow("over-long entries cut to the boxes' lengths")
        << "DTMF_CODE.INI"
        << lines({"*#", "123456", "2222", "3333", "4444", "5555", "ABCDE", "0", "5", "0", "COM1"})
        << "*" << QStringList{"1234", "2222", "3333", "4444", "5555", "ABCD"} << 0 << 5 << 0
        << "COM1" << QStringList();
}

void TestPanelStartup::accessCodeFile() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, start);
    QFETCH(QStringList, codes);
    QFETCH(int, highspeed);
    QFETCH(int, pause);
    QFETCH(int, ptt);
    QFETCH(QString, port);
    QFETCH(QStringList, reports);

    // Each row starts with a fresh WorkingFolder, and a file is written only when the row names
    // one.
    WorkingFolder folder;
    if (!fileName.isEmpty())
        folder.write(fileName, content);

    // The same prompts object goes to the panel and to loadPanel, so it gathers every report the
    // load makes.
    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);

    QCOMPARE(panel.findChild<QLineEdit *>("dtmf_start")->text(), start);
    QCOMPARE(codeTexts(panel), codes);
    QCOMPARE(checkValue(panel.findChild<QCheckBox *>("Highspeed")), highspeed);
    QCOMPARE(panel.findChild<QScrollBar *>("pause")->value(), pause);
    QCOMPARE(checkValue(panel.findChild<QCheckBox *>("PTT")), ptt);
    QCOMPARE(panel.findChild<QComboBox *>("Rs232")->currentText(), port);
    // Only the first line of each report is compared. The unreadable-file test shows that the
    // later lines carry the file's path.
    QCOMPARE(firstLines(prompts.criticalTexts()), reports);
    for (const auto &message : prompts.messages)
        QCOMPARE(message.title, QStringLiteral("Problem"));
    // Reading never writes.
    QCOMPARE(folder.read(fileName), content);
}

void TestPanelStartup::unreadableFileReportedOnce() {
    WorkingFolder folder;
    // Makes DTMF_CODE.INI a link to "gone", which does not exist, so the name is present but
    // cannot be read.
    QVERIFY(QFile::link(folder.path("gone"), folder.path("DTMF_CODE.INI")));
    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);

    QCOMPARE(firstLines(prompts.criticalTexts()),
             QStringList{QStringLiteral("Fehler im Modul Form-Load 53")});
    // section('\n', 1) keeps everything after the report's first line: the path and the reason.
    QCOMPARE(prompts.criticalTexts()[0].section('\n', 1),
             folder.path("DTMF_CODE.INI") + QStringLiteral(": die Datei existiert nicht"));
    // Nothing was read, so no fallback codes stand in for the operator's own.
    QCOMPARE(codeTexts(panel), QStringList(6, QString()));
    // The pause still shows 5 and the port box stays empty, although the codes get no fallbacks.
    QCOMPARE(panel.findChild<QScrollBar *>("pause")->value(), 5);
    QCOMPARE(panel.findChild<QComboBox *>("Rs232")->currentText(), QString());
}

// Started from the menu, the panel keeps its files in a folder of its own, made when missing;
// the working directory is neither read nor written.
void TestPanelStartup::filesFolderOfItsOwn() {
    // The working folder's own DTMF_CODE.INI holds readable codes. The expected fallbacks below
    // show that the panel did not read it.
    WorkingFolder folder;
    folder.write("DTMF_CODE.INI", withSettings("1", "7"));
    const QString own = folder.path("data/tarvik16");
    RecordingPrompts prompts;
    {
        // This panel lives only inside the braces, so it is destroyed before the second one reads
        // the same folder.
        PanelWindow panel(prompts);
        // This is set before loadPanel, so the load both reads from and creates the
        // "data/tarvik16" folder.
        panel.setFilesFolder(own);
        tarvik::loadPanel(panel, prompts);
        QVERIFY(QFileInfo(own).isDir());
        QCOMPARE(codeTexts(panel), kFallbackCodes);
        panel.setAccessCode(1, "9999");
        // Command56 writes the changed code into the files folder; the second panel reading "9999"
        // proves the write.
        panel.findChild<QPushButton *>("Command56")->click();
    }
    PanelWindow again(prompts);
    again.setFilesFolder(own);
    tarvik::loadPanel(again, prompts);
    QCOMPARE(codeTexts(again).first(), QStringLiteral("9999"));
    // The empty shared log covers both loads and the click: no report and no prompt.
    QCOMPARE(prompts.log, QStringList());
    QCOMPARE(folder.read("DTMF_CODE.INI"), withSettings("1", "7"));
    // Only "data" and the untouched file are in the working folder, so nothing was written beside
    // them.
    QCOMPARE(folder.entries(), (QStringList{"data", "DTMF_CODE.INI"}));

    // A folder that cannot be made is reported once; the fallbacks stand.
    folder.write("blocked", "a file where a folder should be");
    // "blocked" is a plain file, so "blocked/tarvik16" cannot be created beneath it.
    PanelWindow blocked(prompts);
    blocked.setFilesFolder(folder.path("blocked/tarvik16"));
    tarvik::loadPanel(blocked, prompts);
    // This compares the whole text, path included, and it expects exactly one report.
    QCOMPARE(prompts.criticalTexts(),
             QStringList{QStringLiteral("Fehler im Modul Form-Load 76\n%1: der Ordner lässt "
                                        "sich nicht anlegen")
                             .arg(folder.path("blocked/tarvik16"))});
    QCOMPARE(codeTexts(blocked), kFallbackCodes);
}

void TestPanelStartup::buttonLabelFile_data() {
    QTest::addColumn<QString>("fileName"); // empty: no file
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("reports");

    // With no label file, the captions stay as designed and there is no report.
    QTest::newRow("no file") << QString() << QByteArray() << kDesignCaptions << QStringList();
    // Quotes are taken off, and inside them the comma and the leading blanks stay. The single byte
    // \xfc is expected as ü, so the file is not read as UTF-8.
    QTest::newRow("six captions, quoted and plain")
        << "Button.txt"
        << lines({"Relais an", "\"Relais, aus\"", "\"  T\xfcr auf\"", "", "T\xfcr zu", "Hupe"})
        << QStringList{"Relais an", "Relais, aus", "  Tür auf", "", "Tür zu", "Hupe"}
        << QStringList();
    // Unquoted text loses its leading blanks, and the comma splits "Licht, aus" into two captions.
    // That moves the later lines one place on, so "6" is not used.
    QTest::newRow("blanks in front dropped, comma splits")
        << "button.txt" << lines({"    Licht an", "Licht, aus", "3", "4", "5", "6"})
        << QStringList{"Licht an", "Licht", "aus", "3", "4", "5"} << QStringList();
    // Four lines replace the first four captions. The last two keep their design text, and the two
    // missing lines are reported.
    QTest::newRow("four captions")
        << "BUTTON.TXT" << lines({"A", "B", "C", "D"})
        << QStringList{"A", "B", "C", "D", kDesignCaptions[4], kDesignCaptions[5]}
        << QStringList(2, QStringLiteral("Fehler im Modul Form-Load 62"));
}

void TestPanelStartup::buttonLabelFile() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, reports);

    WorkingFolder folder;
    if (!fileName.isEmpty())
        folder.write(fileName, content);
    // An access-code file is always present, so the last check of the test has codes to see.
    folder.write("DTMF_CODE.INI", withSettings("0", "5"));

    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);

    QCOMPARE(outputCaptions(panel), captions);
    QCOMPARE(firstLines(prompts.criticalTexts()), reports);
    // The access codes were read before the labels, whatever the labels file holds.
    QCOMPARE(panel.findChild<QLineEdit *>("Code6")->text(), QStringLiteral("6666"));
}

// Supplies main(), which creates the application the widgets need and runs every slot.
QTEST_MAIN(TestPanelStartup)
#include "tst_panel_startup.moc"
