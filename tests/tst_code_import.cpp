// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/code_import.h"
#include "panel/code_import_button.h"
#include "panel/panel_window.h"
#include "platform/testing/recording_prompts.h"
#include "working_folder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Each step as "box=text", or "error n" for a failed read.
QStringList describe(const QList<tarvik::CodeImportStep> &steps) {
    QStringList lines;
    // The error check comes first, so a failed step reads "error 62" whatever its group. Otherwise
    // a group above 0 names a code box: {group 2, text "1234"} gives "Code2=1234". Group 0 is the
    // start character: {group 0, text "*"} gives "dtmf_start=*".
    for (const auto &step : steps)
        lines.append(step.error       ? QStringLiteral("error %1").arg(step.error)
                     : step.group > 0 ? QStringLiteral("Code%1=%2").arg(step.group).arg(step.text)
                                      : QStringLiteral("dtmf_start=") + step.text);
    return lines;
}

// The file that the parameter window writes with its default texts.
const QByteArray kDefaultParameterFile = "A:800;\r\nB:80;\r\nC:QZ7RTM;\r\nD:6000;\r\n"
                                         "E:36000;\r\nF:20;\r\nG:300;\r\nH:9000;\r\nI:70;\r\n"
                                         "J:3000;\r\nK:1,5791;\r\nK:2,5792;\r\nK:3,5793;\r\n"
                                         "K:4,5795;\r\nK:5,5796;\r\nK:6,5797;\r\nM:100;\r\n"
                                         "N:*;\r\nO:2;\r\nP:1750;\r\nQ:100;\r\nR:30;\r\n"
                                         "T:AURORA  ;\r\nU:EINBRUCH;\r\nX:255;\r\nY:0;\r\n";

// A shown panel with known codes, its import button connected, in a working folder of its own.
struct Panel {
    WorkingFolder folder;
    tarvik::testing::RecordingPrompts prompts;
    // Declared after prompts because members are built in declaration order and the window is
    // handed prompts. It is also destroyed before them.
    tarvik::PanelWindow window{prompts};

    Panel() {
        // The button shares these prompts, so the file answers a test queues and the messages it
        // reads both pass through panel.prompts.
        tarvik::connectCodeImportButton(window, prompts);
        window.setStartCharacter("#");
        // Known contents let a test see which boxes an import changed: "#" as start character, and
        // group n gets n four times, so group 3 is "3333". This matches kKnownBoxes.
        for (int group = 1; group <= 6; ++group)
            window.setAccessCode(group, QStringLiteral("%1%1%1%1").arg(group));
        window.show();
    }
    void clickImport() {
        // The import button is found by its object name as it stands; the click runs the import
        // connected in the constructor.
        QTest::mouseClick(window.findChild<QPushButton *>("Command62"), Qt::LeftButton);
    }
    // `dtmf_start`, then `Code1` to `Code6`.
    QStringList boxes() const {
        // The order is the same as kKnownBoxes, so the two lists compare element by element.
        QStringList texts{window.findChild<QLineEdit *>("dtmf_start")->text()};
        for (int group = 1; group <= 6; ++group)
            texts.append(
                window.findChild<QLineEdit *>(QStringLiteral("Code%1").arg(group))->text());
        return texts;
    }
};

// The boxes exactly as Panel() fills them; comparing against this proves an import left everything
// unchanged.
const QStringList kKnownBoxes = {"#", "1111", "2222", "3333", "4444", "5555", "6666"};

} // namespace

class CodeImportTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row is a file's bytes and the steps expected from it, in the order they are produced.
    // Lines other than N and K produce nothing.
    void steps_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("file of the parameter window")
            << kDefaultParameterFile
            << QStringList{"Code1=5791", "Code2=5792", "Code3=5793",  "Code4=5795",
                           "Code5=5796", "Code6=5797", "dtmf_start=*"};
        QTest::newRow("no N and no K lines")
            << QByteArray("A:800;\r\nC:QZ7RTM;\r\nX:255;\r\n") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("small letters")
            << QByteArray("n:#;\r\nk:2,1234;\r\n") << QStringList{"dtmf_start=#", "Code2=1234"};
        QTest::newRow("blanks around fields") << QByteArray("  N:A;  \r\n K:3,  9876; \r\n")
                                              << QStringList{"dtmf_start=A", "Code3=9876"};
        // Only groups 1 to 6 are kept. K:0 and K:7 are dropped together with their codes, so only
        // K:1 yields a step.
        QTest::newRow("code numbers 0 and 7 ignored, their codes too")
            << QByteArray("K:0,1111;\r\nK:7,2222;\r\nK:1,3333;\r\n") << QStringList{"Code1=3333"};
        QTest::newRow("K without a number") << QByteArray("K:\r\n1234;\r\n") << QStringList{};
        // The code is cut to its first four characters: "579123" becomes "5791".
        QTest::newRow("long code cut to four")
            << QByteArray("K:4,579123;\r\n") << QStringList{"Code4=5791"};
        // Up to four characters after the comma are taken, so "579;" keeps its semicolon. "57;"
        // stops at the line's end.
        QTest::newRow("short codes keep their ;")
            << QByteArray("K:5,579;\r\nK:6,57;\r\n") << QStringList{"Code5=579;", "Code6=57;"};
        QTest::newRow("start character ; from N:;")
            << QByteArray("N:;\r\n") << QStringList{"dtmf_start=;"};
        QTest::newRow("N: alone gives nothing")
            << QByteArray("N:\r\n") << QStringList{"dtmf_start="};
        QTest::newRow("blank as start character gives nothing")
            << QByteArray("N: ;\r\n") << QStringList{"dtmf_start="};
        // Every line yields its own step and nothing is merged; applying them in order lets the
        // later N and K lines win.
        QTest::newRow("later lines win, in order")
            << QByteArray("N:*;\r\nK:1,1111;\r\nN:#;\r\nK:1,2222;\r\n")
            << QStringList{"dtmf_start=*", "Code1=1111", "dtmf_start=#", "Code1=2222"};
        // With no comma, the code is the whole next line, "N:#;". That line is used up, so only
        // "N:*;" gives a start character.
        QTest::newRow("K line without comma takes the next line as its code")
            << QByteArray("K:1\r\nN:#;\r\nN:*;\r\n") << QStringList{"Code1=N:#;", "dtmf_start=*"};
        // Tags are found after a comma inside another field's text too: "T:AU,N:#;" gives the
        // start "#".
        QTest::newRow("tag after a comma inside another text")
            << QByteArray("T:AU,N:#;\r\nU:X,K:2,4711;\r\n")
            << QStringList{"dtmf_start=#", "Code2=4711"};
        // A K line with no code behind it ends the steps with error 62, after any steps read
        // before it.
        QTest::newRow("K line at the end without its code")
            << QByteArray("N:#;\r\nK:1,") << QStringList{"dtmf_start=#", "error 62"};
        QTest::newRow("K line at the very end, line ended")
            << QByteArray("K:6\r\n") << QStringList{"error 62"};
    }
    void steps() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(tarvik::codeImportSteps(file)), expected);
    }

    void buttonImportsTheChosenFile() {
        Panel panel;
        // The file's path is queued as the answer to the open dialog. The log shows the dialog
        // opened at the current folder, then the success message.
        panel.folder.write("QZ7RTM.txt", kDefaultParameterFile);
        panel.prompts.fileAnswers.enqueue(panel.folder.path("QZ7RTM.txt"));
        panel.clickImport();
        QCOMPARE(panel.boxes(), (QStringList{"*", "5791", "5792", "5793", "5795", "5796", "5797"}));
        QCOMPARE(panel.prompts.log, (QStringList{"open|" + QDir::currentPath(),
                                                 "info|TARVIK16|Code komplett eingelesen"}));
        // The first dialog was offered a single filter; its label, trailing blank included, is
        // compared as written.
        const QList<tarvik::FileFilter> txt{{"TXT (*.txt) ", "*.txt"}};
        QCOMPARE(panel.prompts.dialogFilters.value(0), txt);
    }

    void cancelChangesNothing() {
        Panel panel;
        // No answer is queued, so the dialog gives nothing. Only the open is logged and no box
        // changes.
        panel.clickImport();
        QCOMPARE(panel.boxes(), kKnownBoxes);
        QCOMPARE(panel.prompts.log, QStringList{"open|" + QDir::currentPath()});
    }

    // A file that is gone or cannot be read is reported once, and the import ends there.
    void unreadableFileIsReportedOnce_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("report");
        QTest::newRow("gone") << "fehlt.txt"
                              << "Fehler im Modul Code-Einlesen 53";
        QTest::newRow("a folder") << "ordner.txt"
                                  << "Fehler im Modul Code-Einlesen 75";
    }
    void unreadableFileIsReportedOnce() {
        QFETCH(QString, name);
        QFETCH(QString, report);
        Panel panel;
        // The folder makes the "a folder" row name a directory, while "fehlt.txt" is never
        // written. Only the first line of each message is compared, and no information message may
        // follow.
        QVERIFY(QDir(panel.folder.root()).mkdir("ordner.txt"));
        panel.prompts.fileAnswers.enqueue(panel.folder.path(name));
        panel.clickImport();
        QCOMPARE(panel.boxes(), kKnownBoxes);
        QCOMPARE(firstLines(panel.prompts.criticalTexts()), QStringList{report});
        QCOMPARE(panel.prompts.informationTexts(), QStringList());
    }

    void missingCodeAtTheEndIsReportedAndTheImportEnds() {
        Panel panel;
        panel.folder.write("kurz.txt", "N:A;\r\nK:2,4711;\r\nK:3,");
        // The path is padded with blanks and the file is still read. The steps before the bare
        // "K:3," are applied, Code3 keeps "3333", error 62 is reported, and the success message
        // still follows.
        panel.prompts.fileAnswers.enqueue(" " + panel.folder.path("kurz.txt") + " ");
        panel.clickImport();
        QCOMPARE(panel.boxes(), (QStringList{"A", "1111", "4711", "3333", "4444", "5555", "6666"}));
        QCOMPARE(firstLines(panel.prompts.criticalTexts()),
                 QStringList{"Fehler im Modul Code-Einlesen 62"});
        QCOMPARE(panel.prompts.informationTexts(), QStringList{"Code komplett eingelesen"});
    }
};

QTEST_MAIN(CodeImportTest)
#include "tst_code_import.moc"
