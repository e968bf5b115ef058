// SPDX-License-Identifier: GPL-3.0-or-later
#include "small_disk.h"
#include "working_folder.h"
#include "write_protection.h"

#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "platform/testing/recording_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <optional>

using tarvik::PanelWindow;
using tarvik::testing::RecordingPrompts;

namespace {

const QByteArray kOldFile = "*\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n5\r\n0\r\nCOM1\r\n";

void clickSave(PanelWindow &panel) {
    QTest::mouseClick(panel.findChild<QPushButton *>("Command56"), Qt::LeftButton);
}

} // namespace

class TestAccessCodeFile : public QObject {
    Q_OBJECT

  private slots:
    void saveWritesElevenLinesAndRestartRestoresThem();
    void saveReplacesFileOfOtherLetterCase();
    void failedSaveReportsOnceAndKeepsOldFile_data();
    void failedSaveReportsOnceAndKeepsOldFile();
    void saveInAFolderThatTakesNoNewFile();
};

void TestAccessCodeFile::saveWritesElevenLinesAndRestartRestoresThem() {
    WorkingFolder folder;
    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);
    panel.show();

    // Typed where the operator types, set where only a program can put such a text.
    auto *code2 = panel.findChild<QLineEdit *>("Code2");
    code2->clear();
    QTest::keyClicks(code2, "12AB");
    panel.setStartCharacter("#");
    panel.setAccessCode(1, " 9 ");
    panel.setAccessCode(5, QString::fromUtf8("Äß"));
    panel.setAccessCode(6, "");
    panel.setHighspeedValue(2);
    panel.setPauseValue(10);
    QTest::mouseClick(panel.findChild<QCheckBox *>("PTT"), Qt::LeftButton);
    panel.findChild<QComboBox *>("Rs232")->setEditText(QString::fromUtf8(" COM2, Bü "));
    clickSave(panel);

    // A save that succeeds raises no prompt. The file below has eleven CR LF lines: the start
    // character, six codes, Highspeed, pause, PTT and port. " 9 " and the port entry are trimmed.
    // Codes 3 and 4 keep what loadPanel gave the panel. "Äß" and "ü" are written as Latin-1 bytes.
    // The clicked PTT box writes 1. The port text, which holds a comma, is written in quotes.
    QCOMPARE(prompts.messages.size(), 0);
    QCOMPARE(folder.entries(), QStringList{"DTMF_CODE.INI"});
    QCOMPARE(folder.read("DTMF_CODE.INI"),
             QByteArray("#\r\n9\r\n12AB\r\n6275\r\n6277\r\n\xc4\xdf\r\n\r\n2\r\n10\r\n1\r\n"
                        "\"COM2, B\xfc\"\r\n"));

    // A second panel loaded from the saved file must match the first one's settings. Only two
    // differ: the first panel still holds " 9 " and " COM2, Bü " untrimmed, while the file holds
    // the trimmed texts.
    RecordingPrompts restartPrompts;
    PanelWindow restarted(restartPrompts);
    tarvik::loadPanel(restarted, restartPrompts);
    QCOMPARE(restartPrompts.messages.size(), 0);
    tarvik::AccessCodeSettings expected = panel.accessCodeSettings();
    expected.accessCodes[0] = "9";
    expected.port = QString::fromUtf8("COM2, Bü");
    QVERIFY(restarted.accessCodeSettings() == expected);
}

void TestAccessCodeFile::saveReplacesFileOfOtherLetterCase() {
    WorkingFolder folder;
    // loadPanel reads the lower-case file, since the panel ends up with kOldFile's values plus
    // code 3. Saving then rewrites that same entry instead of adding an upper-case one.
    folder.write("dtmf_code.ini", kOldFile);
    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);
    panel.setAccessCode(3, "7777");
    clickSave(panel);

    QCOMPARE(prompts.messages.size(), 0);
    QCOMPARE(folder.entries(), QStringList{"dtmf_code.ini"});
    QCOMPARE(folder.read("dtmf_code.ini"),
             QByteArray("*\r\n1\r\n2\r\n7777\r\n4\r\n5\r\n6\r\n0\r\n5\r\n0\r\nCOM1\r\n"));
}

void TestAccessCodeFile::failedSaveReportsOnceAndKeepsOldFile_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("name taken by a folder") << "folder";
    QTest::newRow("write-protected file") << "protected file";
    QTest::newRow("write-protected working folder, no file yet") << "protected folder, no file";
    QTest::newRow("full disk") << "full disk";
    QTest::newRow("full disk, working folder takes no new file") << "full disk, protected folder";
}

// The obstacle text picks the setup: "full disk" mounts and fills a small disk, and "folder" puts
// a directory where the file goes. Any name ending in "no file" leaves the folder empty, while
// every other row writes kOldFile first. The disk is filled only after that file is written, so
// the old file fits.
void TestAccessCodeFile::failedSaveReportsOnceAndKeepsOldFile() {
    QFETCH(QString, obstacle);
    WorkingFolder folder;
    std::optional<SmallDisk> disk;
    if (obstacle.startsWith("full disk")) {
        disk.emplace(folder);
        if (!disk->active())
            QSKIP("a small filesystem can be mounted by root only");
    }
    if (obstacle == "folder")
        QVERIFY(QDir(folder.root()).mkdir("DTMF_CODE.INI"));
    else if (!obstacle.endsWith("no file"))
        folder.write("DTMF_CODE.INI", kOldFile);
    if (disk)
        disk->fill();

    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    // The panel is not loaded from the folder; only code 1 is set, so there is something to save.
    panel.setAccessCode(1, "9999");

    std::optional<WriteProtection> protection;
    // "full disk, protected folder" contains "protected folder" and so protects the working
    // folder. That happens after kOldFile was written and the disk filled.
    if (obstacle.endsWith("protected file"))
        protection.emplace(folder.path("DTMF_CODE.INI"));
    else if (obstacle.contains("protected folder"))
        protection.emplace(folder.root());
    if (protection && !protection->active())
        QSKIP("Neither the immutable flag nor read-only permissions protect a file here.");

    clickSave(panel);

    // Exactly one prompt in total: a failed save is reported once and nothing else is asked or
    // shown.
    QCOMPARE(prompts.log.size(), 1);
    QCOMPARE(prompts.messages[0].icon, tarvik::Prompts::Icon::Critical);
    QCOMPARE(prompts.messages[0].title, QStringLiteral("Problem"));
    QCOMPARE(firstLines(prompts.criticalTexts()),
             QStringList{QStringLiteral("Fehler im Modul Code-Speichern")});
    QVERIFY(prompts.messages[0].text.contains("DTMF_CODE.INI"));
    // The protection is lifted before the folder is inspected, so its entries and the old file can
    // be read.
    protection.reset();
    if (obstacle == "folder") {
        QVERIFY(QFileInfo(folder.path("DTMF_CODE.INI")).isDir());
        QCOMPARE(folder.entries(), QStringList{"DTMF_CODE.INI"});
    } else if (obstacle.endsWith("no file")) {
        QCOMPARE(folder.entries(), QStringList{});
    } else {
        QCOMPARE(folder.read("DTMF_CODE.INI"), kOldFile);
        QCOMPARE(folder.entries(), QStringList{"DTMF_CODE.INI"});
    }
}

// A shared working folder that lets its files be written but takes no new one.
void TestAccessCodeFile::saveInAFolderThatTakesNoNewFile() {
    // The folder can be written into but takes no new entry. The save can only succeed by
    // rewriting the existing lower-case file itself; anything that needs a new entry in the folder
    // would fail and raise a prompt.
    WorkingFolder folder;
    folder.write("dtmf_code.ini", kOldFile);
    WriteProtection protection(folder.root());
    if (!protection.active())
        QSKIP("Neither the immutable flag nor read-only permissions protect a folder here.");
    RecordingPrompts prompts;
    PanelWindow panel(prompts);
    tarvik::loadPanel(panel, prompts);
    panel.setAccessCode(6, "0000");
    clickSave(panel);

    QCOMPARE(prompts.log, QStringList{});
    QCOMPARE(folder.read("dtmf_code.ini"),
             QByteArray("*\r\n1\r\n2\r\n3\r\n4\r\n5\r\n0000\r\n0\r\n5\r\n0\r\nCOM1\r\n"));
    QCOMPARE(folder.entries(), QStringList{"dtmf_code.ini"});
}

QTEST_MAIN(TestAccessCodeFile)
#include "tst_access_code_file.moc"
