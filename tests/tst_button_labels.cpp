// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_panel.h"
#include "small_disk.h"
#include "working_folder.h"

#include "panel/panel_window.h"
#include "platform/testing/recording_prompts.h"

#include <QDir>
#include <QPushButton>
#include <QtTest>

#include <optional>

using tarvik::PanelWindow;

namespace {

// The question the input prompt asks when an output button is right-clicked.
const QString kPrompt = QStringLiteral("Geben Sie die neuen Text für diesen Button ein");

// Copies the captions into a QStringList so they compare directly with a list of expected texts.
QStringList captionsOf(const PanelWindow &panel) {
    QStringList captions;
    for (const QString &caption : panel.outputCaptions())
        captions.append(caption);
    return captions;
}

// A panel after its start-up in the current working directory.
struct Panel : RecordingPanel {
    Panel() : RecordingPanel(true) {}
};

} // namespace

class TestButtonLabels : public QObject {
    Q_OBJECT

  private slots:
    void rightClickRelabels_data();
    void rightClickRelabels();
    void leftAndMiddleClicks();
    void captionsSurviveRestart();
    void relabelRewritesFileOfOtherLetterCase();
    void failedSaveIsReportedAndCaptionStays_data();
    void failedSaveIsReportedAndCaptionStays();
};

void TestButtonLabels::rightClickRelabels_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Each queued answer is taken by one input prompt. An empty list leaves the prompt unanswered,
    // which counts as cancel.
    QTest::addColumn<QStringList>("answers"); // none: the operator cancels
    QTest::addColumn<QString>("caption");     // expected on Command12 afterwards
    QTest::addColumn<bool>("written");

    QTest::newRow("new text") << Qt::KeyboardModifiers() << QStringList{"Relais Nord"}
                              << "Relais Nord" << true;
    QTest::newRow("with Shift, Ctrl and Alt")
        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
        << QStringList{"Relais Nord"} << "Relais Nord" << true;
    QTest::newRow("blanks at both ends kept")
        << Qt::KeyboardModifiers() << QStringList{"  Süd "} << "  Süd " << true;
    QTest::newRow("cancel") << Qt::KeyboardModifiers() << QStringList() << "Output 2 ein" << false;
    QTest::newRow("empty entry") << Qt::KeyboardModifiers() << QStringList{""} << "Output 2 ein"
                                 << false;
    QTest::newRow("blanks only") << Qt::KeyboardModifiers() << QStringList{"   "} << "Output 2 ein"
                                 << false;
}

void TestButtonLabels::rightClickRelabels() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, answers);
    QFETCH(QString, caption);
    QFETCH(bool, written);

    WorkingFolder folder;
    Panel panel;
    for (const QString &answer : answers)
        panel.prompts.inputAnswers.enqueue(answer);

    QTest::mouseClick(panel.button("Command12"), Qt::RightButton, modifiers);

    // One input prompt is logged, with the current caption "Output 2 ein" offered as the starting
    // text. A right click never sends a command.
    QCOMPARE(panel.prompts.log,
             QStringList{QStringLiteral("input|%1|TARVIK16|Output 2 ein").arg(kPrompt)});
    QCOMPARE(panel.button("Command12")->text(), caption);
    QCOMPARE(panel.sent, QStringList());
    if (!written) {
        // Cancel, an empty entry and an entry of blanks only leave the caption alone and create no
        // file.
        QCOMPARE(folder.entries(), QStringList());
        return;
    }
    QCOMPARE(folder.entries(), QStringList{"Button.txt"});
    const QList<QByteArray> lines = folder.read("Button.txt").split('\n');
    // Splitting six CR LF lines on '\n' gives seven parts, the last one empty. Each of the other
    // parts still ends in '\r'.
    QCOMPARE(lines.size(), 7); // six lines, each ended by CR LF
    QCOMPARE(lines.last(), QByteArray());
    QCOMPARE(lines[0], QByteArray("Output 1ein\r"));
    QCOMPARE(lines[2], QByteArray("\"    Output 1 1Sekunde ein.\"\r"));
    // A caption with blanks at its ends is written in quotes, in Latin-1 (ü as byte FC). The
    // literal is split so that "d" is not read as part of the hex escape.
    QCOMPARE(lines[3], caption == "Relais Nord" ? QByteArray("Relais Nord\r")
                                                : QByteArray("\"  S\xfc"
                                                             "d \"\r"));
}

void TestButtonLabels::leftAndMiddleClicks() {
    WorkingFolder folder;
    Panel panel;
    // This answer is queued but must not be taken: neither click below may open a prompt.
    panel.prompts.inputAnswers.enqueue("not asked for");

    QTest::mouseClick(panel.button("Command12"), Qt::MiddleButton);
    QTest::mouseClick(panel.button("Command12"), Qt::LeftButton);
    // Only the output buttons take new captions.
    QTest::mouseClick(panel.button("Command24"), Qt::RightButton);

    // The middle click does nothing and the left click sends "14". A right click on Command24,
    // which is not an output button, opens no prompt.
    QCOMPARE(panel.sent, QStringList{"14"});
    QCOMPARE(panel.prompts.log, QStringList());
    QCOMPARE(panel.button("Command12")->text(), QStringLiteral("Output 2 ein"));
    QCOMPARE(folder.entries(), QStringList());
}

void TestButtonLabels::captionsSurviveRestart() {
    WorkingFolder folder;
    // These captions include a comma, leading blanks, an empty text, quotes, ß and a trailing
    // blank. Each must come back unchanged after a restart.
    const QStringList captions = {
        "Tor, auf", "  zwei Blanks vorn", "", "\"zitiert\" und gut", "Tür ß", "Ende "};
    {
        // The first panel is destroyed at the end of this block, before the restarted one reads
        // the file.
        Panel panel;
        for (int i = 0; i < 6; ++i)
            panel.window.setOutputCaption(i, captions[i]);
        panel.window.button_speichern();
        QCOMPARE(panel.prompts.log, QStringList());
    }
    Panel restarted;
    QCOMPARE(restarted.prompts.log, QStringList());
    QCOMPARE(captionsOf(restarted.window), captions);
    // The command stays with the button whatever its caption.
    QTest::mouseClick(restarted.button("Command10"), Qt::LeftButton);
    // Command10 still sends "12" after its caption changed.
    QCOMPARE(restarted.sent, QStringList{"12"});
}

void TestButtonLabels::relabelRewritesFileOfOtherLetterCase() {
    WorkingFolder folder;
    // The existing upper-case BUTTON.TXT supplies the captions at start-up. Relabelling Command14
    // replaces only the sixth line, and the file keeps its upper-case name instead of gaining a
    // Button.txt beside it.
    folder.write("BUTTON.TXT", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    Panel panel;
    panel.prompts.inputAnswers.enqueue("neu");
    QTest::mouseClick(panel.button("Command14"), Qt::RightButton);

    QCOMPARE(folder.entries(), QStringList{"BUTTON.TXT"});
    QCOMPARE(folder.read("BUTTON.TXT"), QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\nneu\r\n"));
}

void TestButtonLabels::failedSaveIsReportedAndCaptionStays_data() {
    QTest::addColumn<bool>("fullDisk"); // else a folder takes the file's name
    QTest::addColumn<QString>("report");
    QTest::newRow("a folder in its place") << false << "Fehler im Modul button_speichern 75";
    QTest::newRow("full disk") << true << "Fehler im Modul button_speichern 61";
}

void TestButtonLabels::failedSaveIsReportedAndCaptionStays() {
    QFETCH(bool, fullDisk);
    QFETCH(QString, report);
    WorkingFolder folder;
    std::optional<SmallDisk> disk;
    const QByteArray old = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n";
    // For the full disk, the old file is written before the disk is filled, so only the rewrite
    // can run out of space. Otherwise a directory takes the file's name.
    if (fullDisk) {
        disk.emplace(folder);
        if (!disk->active())
            QSKIP("a small filesystem can be mounted by root only");
        folder.write("Button.txt", old);
        disk->fill();
    } else {
        QVERIFY(QDir(folder.root()).mkdir("Button.txt"));
    }
    Panel panel;
    panel.prompts.inputAnswers.enqueue("Relais Nord");
    QTest::mouseClick(panel.button("Command1"), Qt::RightButton);

    // The new caption shows even though saving failed. Exactly one critical report appears; its
    // first line carries a number that differs for the two cases.
    QCOMPARE(panel.button("Command1")->text(), QStringLiteral("Relais Nord"));
    QCOMPARE(panel.prompts.criticalTexts().size(), 1);
    QCOMPARE(firstLines(panel.prompts.criticalTexts()), QStringList{report});
    if (fullDisk)
        QCOMPARE(folder.read("Button.txt"), old);
    else
        QVERIFY(QFileInfo(folder.path("Button.txt")).isDir());
    // Either the old file or the directory is left untouched, and no other entry appears.
    QCOMPARE(folder.entries(), QStringList{"Button.txt"});
}

QTEST_MAIN(TestButtonLabels)
#include "tst_button_labels.moc"
