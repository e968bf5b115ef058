// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/flag_bytes.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_file_buttons.h"
#include "parameters/parameter_table.h"
#include "parameters/parameter_window.h"
#include "parameters/parameter_window_opener.h"
#include "platform/testing/recording_prompts.h"
#include "small_disk.h"
#include "working_folder.h"
#include "write_protection.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

using tarvik::ParameterLoadStep;

namespace {

using BoxTexts = QHash<QString, QString>;

// A freshly opened window must show exactly these texts;
// unreadableFileIsReportedOnceAndEndsTheLoad checks that its boxes still equal them.
BoxTexts defaultTexts() {
    BoxTexts texts;
    for (const tarvik::Parameter &p : tarvik::parameterTable())
        texts.insert(p.key, p.defaultText);
    return texts;
}

// QHash::value returns an empty string for a key not in the map, so a partial map still saves
// every table key.
QByteArray save(const BoxTexts &texts) {
    return tarvik::parameterFileBytes([&](const QString &key) { return texts.value(key); });
}

// Each step as "A=800" (a box gets a text), "X~11110000" (flag boxes follow a bit text),
// "X#" (flag boxes stay) or "error 62".
QStringList describe(const QList<ParameterLoadStep> &steps) {
    QStringList lines;
    for (const ParameterLoadStep &step : steps) {
        switch (step.action) {
        case ParameterLoadStep::Action::SetText:
            lines.append(step.key + u'=' + step.text);
            break;
        case ParameterLoadStep::Action::FollowBits:
            lines.append(step.key + u'~' + step.text);
            break;
        case ParameterLoadStep::Action::KeepBoxes:
            lines.append(step.key + u'#');
            break;
        // A Fail step carries the error number that the window reports.
        case ParameterLoadStep::Action::Fail:
            lines.append(QStringLiteral("error %1").arg(step.error));
            break;
        }
    }
    return lines;
}

// What the boxes hold after the steps, as the window carries them out.
BoxTexts applied(BoxTexts texts, const QList<ParameterLoadStep> &steps) {
    // Only SetText and FollowBits change a box; KeepBoxes and Fail leave it. FollowBits overwrites
    // the text just set with the byte read from the bit text, so "X:254.5" ends as "254".
    for (const ParameterLoadStep &step : steps) {
        if (step.action == ParameterLoadStep::Action::SetText)
            texts[step.key] = step.text;
        else if (step.action == ParameterLoadStep::Action::FollowBits)
            texts[step.key] =
                QString::number(tarvik::flagByteValue(tarvik::bitTextStates(step.text)));
    }
    return texts;
}

// Twenty-six lines, each ended by CR LF. The six codes are written as "K:n,code", and the text of
// T is padded with blanks to 8 characters.
const QByteArray kDefaultFile = "A:800;\r\nB:80;\r\nC:QZ7RTM;\r\nD:6000;\r\nE:36000;\r\nF:20;\r\n"
                                "G:300;\r\nH:9000;\r\nI:70;\r\nJ:3000;\r\nK:1,5791;\r\n"
                                "K:2,5792;\r\nK:3,5793;\r\nK:4,5795;\r\nK:5,5796;\r\n"
                                "K:6,5797;\r\nM:100;\r\nN:*;\r\nO:2;\r\nP:1750;\r\nQ:100;\r\n"
                                "R:30;\r\nT:AURORA  ;\r\nU:EINBRUCH;\r\nX:255;\r\nY:0;\r\n";

// A parameter window with its file buttons connected, in a working folder of its own.
struct Window {
    // Members are built in declaration order, so prompts exists before the window that is handed
    // it.
    WorkingFolder folder;
    tarvik::testing::RecordingPrompts prompts;
    tarvik::ParameterWindow window{prompts};

    // The buttons touch no file until connected here.
    Window() { tarvik::connectParameterFileButtons(window); }

    // A null answer queues nothing; the cancel test relies on this to stand for a cancelled
    // dialog.
    void save(const QString &answer) {
        if (!answer.isNull())
            prompts.fileAnswers.enqueue(answer);
        window.buttons().Daten_in_Datei_speichern->click();
    }
    void load(const QString &answer) {
        if (!answer.isNull())
            prompts.fileAnswers.enqueue(answer);
        window.buttons().Datei_lesen->click();
    }
    QString dateiname() const { return window.controls().dateiname->text(); }
    BoxTexts texts() const {
        BoxTexts texts;
        for (const tarvik::Parameter &p : tarvik::parameterTable())
            texts.insert(p.key, window.text(p.key));
        return texts;
    }
    // The sixteen flag boxes as "0"/"1", flag byte 1 from its box of value 1 up, then byte 2.
    QString flags() const {
        QString states;
        for (int byte = 1; byte <= 2; ++byte)
            for (int value = 1; value <= 128; value *= 2)
                states += window.flagBox(byte, value)->isChecked() ? u'1' : u'0';
        return states;
    }
};

// The form in which RecordingPrompts logs an information message with its title.
QString info(const QString &text) {
    return QStringLiteral("info|TARVIK16|") + text;
}

} // namespace

class ParameterFileTest : public QObject {
    Q_OBJECT

  private slots:
    // The defaults must give kDefaultFile byte for byte, including the padding and the CR LF
    // endings.
    void savingTheDefaultsGivesTheKnownFile() { QCOMPARE(save(defaultTexts()), kDefaultFile); }

    // One box changed from its default: the line it gives, as bytes.
    void savedLine_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("blanks at the ends go") << "A"
                                               << "  900 " << QByteArray("A:900;");
        QTest::newRow("numbers as they stand") << "D"
                                               << "012.50" << QByteArray("D:012.50;");
        QTest::newRow("callsign padded to 6") << "C"
                                              << " QZ7 " << QByteArray("C:QZ7   ;");
        QTest::newRow("text padded to 8") << "T"
                                          << "AB" << QByteArray("T:AB      ;");
        QTest::newRow("empty text padded") << "U"
                                           << "" << QByteArray("U:        ;");
        QTest::newRow("code not padded") << "K3"
                                         << "57" << QByteArray("K:3,57;");
        QTest::newRow("comma never quoted") << "T"
                                            << "A,B" << QByteArray("T:A,B     ;");
        QTest::newRow("quote never doubled") << "U"
                                             << "\"X" << QByteArray("U:\"X      ;");
        QTest::newRow("Windows-1252 letters")
            << "C" << QStringLiteral("ÄÖ€") << QByteArray("C:\xC4\xD6\x80   ;");
        QTest::newRow("other characters become ?")
            << "C" << QStringLiteral("QZЖ\U0001F600") << QByteArray("C:QZ??  ;");
    }
    void savedLine() {
        QFETCH(QString, key);
        QFETCH(QString, boxText);
        QFETCH(QByteArray, line);
        BoxTexts texts = defaultTexts();
        texts[key] = boxText;
        // Splitting at LF leaves CR on each of the 26 lines and one empty piece after the final
        // LF, hence 27 pieces.
        const QList<QByteArray> lines = save(texts).split('\n');
        QCOMPARE(lines.size(), 27); // 26 lines, each ended by CR LF, nothing after the last
        QVERIFY(lines.last().isEmpty());
        QVERIFY(lines.contains(line + '\r'));
    }

    // A round trip through bytes and load steps only, with no window. Flag bytes X and Y return
    // through their FollowBits steps.
    void saveThenLoadRestoresEveryBox() {
        const BoxTexts saved{{"A", "1200"},  {"B", "120"},   {"C", "DL0ABC"}, {"D", "1"},
                             {"E", "2"},     {"F", "3"},     {"G", "4"},      {"H", "5"},
                             {"I", "6"},     {"J", "7"},     {"K1", "1234"},  {"K2", "A*#B"},
                             {"K3", "0000"}, {"K4", "9876"}, {"K5", "4321"},  {"K6", "DDDD"},
                             {"M", "8"},     {"N", "#"},     {"O", "D"},      {"P", "1000"},
                             {"Q", "9"},     {"R", "150"},   {"T", "XY"},     {"U", "ALARM 1"},
                             {"X", "165"},   {"Y", "90"}};
        const QByteArray file = save(saved);
        const BoxTexts loaded = applied(defaultTexts(), tarvik::parameterLoadSteps(file));
        // Texts come back padded, so they are compared trimmed.
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            QCOMPARE(loaded.value(it.key()).trimmed(), it.value());
        QCOMPARE(loaded.value("T"), QStringLiteral("XY      ")); // padding comes back
        // Saving the loaded texts must reproduce the file byte for byte.
        QCOMPARE(save(loaded), file);
    }

    // Each row is a file and the steps described by describe(). The rows show how fields are
    // split, cut and normalised.
    void loadSteps_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        // Lines are taken in file order. A flag byte gives its text first, then the bit text
        // written from value 128 down.
        QTest::newRow("any order")
            << QByteArray("Y:0;\r\nA:900;\r\n") << QStringList{"Y=0", "Y~00000000", "A=900"};
        QTest::newRow("duplicates in file order")
            << QByteArray("A:700;\r\nA:900;\r\n") << QStringList{"A=700", "A=900"};
        // Keys and texts are upper-cased, but a K code is not, so "12ab" stays. The trailing blank
        // inside C's six characters is kept.
        QTest::newRow("small letters") << QByteArray("a:800;\r\nc:qz7ab ;\r\nk:1,12ab;\r\no:a;\r\n")
                                       << QStringList{"A=800", "C=QZ7AB ", "K1=12ab", "O=A"};
        // Upper-casing keeps the length, so ß stays ß. "straße;" is under T's 8 characters, so its
        // ';' is kept.
        QTest::newRow("capitals keep the length")
            << QByteArray("U:\xe4\xf6\xfc\xdf\xdf\xdf\xdf\xdf;\r\nT:stra\xdf\x65;\r\n")
            << QStringList{QStringLiteral("U=ÄÖÜßßßßß"), QStringLiteral("T=STRAßE;")};
        // A line without a known key is ignored, and so is a field with an empty key such as
        // ":A;".
        QTest::newRow("remarks, empty lines, unknown keys")
            << QByteArray("Parameter QZ7RTM\r\n\r\nW:frei;\r\nV:1.6;\r\n:A;\r\nZZ:1;\r\n")
            << QStringList{};
        QTest::newRow("blanks around a field")
            << QByteArray("   B:90;   \r\n") << QStringList{"B=90"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // "0800" gives 800; an empty field and "abc" give 0; " 1 2" gives 12 once the inner blanks
        // go; "-3" keeps its sign; "+7x" gives 7.
        QTest::newRow("numbers normalised")
            << QByteArray("A:0800;\r\nB:;\r\nD:abc;\r\nE: 1 2;\r\nF:-3;\r\nG:+7x;\r\n")
            << QStringList{"A=800", "B=0", "D=0", "E=12", "F=-3", "G=7"};
        // "12.50" becomes "12.5". "E:0,5" is cut at the comma, so E reads "0".
        QTest::newRow("fraction keeps its point")
            << QByteArray("D:12.50;\r\nE:0,5;\r\n") << QStringList{"D=12.5", "E=0"};
        QTest::newRow("values beyond bounds taken")
            << QByteArray("A:5000;\r\nR:-1;\r\n") << QStringList{"A=5000", "R=-1"};
        // The maximum lengths shown here are A 4, B 3, C 6, code 4, N 1 and T 8. The cut comes
        // first, so "16000" reads as 1600.
        QTest::newRow("cut to the box's maximum length")
            << QByteArray("A:16000;\r\nB:1234;\r\nC:QZ7RTMXY;\r\nK:1,579123;\r\nN:*#;\r\n"
                          "T:ABCDEFGHIJ;\r\n")
            << QStringList{"A=1600", "B=123", "C=QZ7RTM", "K1=5791", "N=*", "T=ABCDEFGH"};
        // These texts are shorter than their boxes, so the text runs to the line end and keeps the
        // ';'.
        QTest::newRow("texts without padding take their ;")
            << QByteArray("C:QZ7;\r\nU:EIN;\r\n") << QStringList{"C=QZ7;", "U=EIN;"};
        // N takes one character: ";" itself, nothing, or a blank.
        QTest::newRow("start character")
            << QByteArray("N:;\r\nN:\r\nN: ;\r\n") << QStringList{"N=;", "N=", "N= "};
        // Leading blanks of a code are dropped before the cut to 4 characters, so "  579;" gives
        // "579;".
        QTest::newRow("short code keeps its ;")
            << QByteArray("K:2,57;\r\nK:3,  579;\r\n") << QStringList{"K2=57;", "K3=579;"};
        // K with no comma takes its code from the next line. "A:900;" is cut to 4 characters and
        // becomes K2's code.
        QTest::newRow("K line without a comma takes the next line")
            << QByteArray("K:1\r\n5791;\r\nK:2\r\nA:900;\r\nB:90;\r\n")
            << QStringList{"K1=5791", "K2=A:90", "B=90"};
        // Neither 0 nor 7 is a code number, and "K:" has no number, so the field after each is
        // read on its own. "1111;" has no key and gives nothing.
        QTest::newRow("K with numbers 0 and 7 and none: the next field stands alone")
            << QByteArray("K:0,1111;\r\nK:7,A:900;\r\nK:\r\nB:90;\r\n")
            << QStringList{"A=900", "B=90"};
        // A comma ends a field, so "N:#;" after "U:AB," is read as a field of its own.
        QTest::newRow("comma in a text cuts it")
            << QByteArray("T:AU,RORA;\r\nU:AB,N:#;\r\n") << QStringList{"T=AU", "U=AB", "N=#"};
        QTest::newRow("X:240") << QByteArray("X:240;\r\n") << QStringList{"X=240", "X~11110000"};
        // Rounding is half to even: 254.5 gives 254 and 0.5 gives 0.
        QTest::newRow("flag values rounded half to even")
            << QByteArray("X:254.5;\r\nY:0.5;\r\n")
            << QStringList{"X=254.5", "X~11111110", "Y=0.5", "Y~00000000"};
        QTest::newRow("flag value 300 changes no flag")
            << QByteArray("X:300;\r\n") << QStringList{"X=300", "error 6", "X#"};
        // 255.5 rounds to 256, and 256 and -1 are both outside 0 to 255. Each still gets its
        // SetText, then error 6 and KeepBoxes.
        QTest::newRow("flag values out of range change no flag")
            << QByteArray("X:5;\r\nY:255.5;\r\nX:-1;\r\n")
            << QStringList{"X=5", "X~00000101", "Y=255.5", "error 6",
                           "Y#",  "X=-1",       "error 6", "X#"};
        // The SetText shows 1e20 written out in plain digits.
        QTest::newRow("huge flag value")
            << QByteArray("Y:1e20;\r\n") << QStringList{"Y=100000000000000000000", "error 6", "Y#"};
        // Steps already made stay; the cut K line adds only error 62.
        QTest::newRow("K line at the end without its code")
            << QByteArray("A:900;\r\nK:1,") << QStringList{"A=900", "error 62"};
        QTest::newRow("K line at the end, line ended")
            << QByteArray("K:6\r\n") << QStringList{"error 62"};
    }
    void loadSteps() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(tarvik::parameterLoadSteps(file)), expected);
    }

    void txtEnding_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        // The ending is matched without regard to case and is added only if missing. Blanks at the
        // ends are trimmed first, and ".tx" does not count.
        QTest::newRow("appended") << "/tmp/werte"
                                  << "/tmp/werte.txt";
        QTest::newRow("txt") << "/tmp/werte.txt"
                             << "/tmp/werte.txt";
        QTest::newRow("TXT") << "/tmp/werte.TXT"
                             << "/tmp/werte.TXT";
        QTest::newRow("Txt") << "/tmp/werte.Txt"
                             << "/tmp/werte.Txt";
        QTest::newRow("blanks at the ends") << " /tmp/werte "
                                            << "/tmp/werte.txt";
        QTest::newRow("other ending") << "/tmp/werte.txt.bak"
                                      << "/tmp/werte.txt.bak.txt";
        QTest::newRow("almost") << "/tmp/werte.tx"
                                << "/tmp/werte.tx.txt";
    }
    void txtEnding() {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QCOMPARE(tarvik::withTxtEnding(chosen), name);
    }

    void saveWritesTheBoxesUnderTheChosenName_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::newRow("ending appended") << "werte"
                                         << "werte.txt";
        QTest::newRow("TXT kept") << "werte.TXT"
                                  << "werte.TXT";
        QTest::newRow("Txt kept") << "werte.Txt"
                                  << "werte.Txt";
    }
    // The boxes are untouched, so the saved file equals kDefaultFile. The name box then shows the
    // path with its ending added.
    void saveWritesTheBoxesUnderTheChosenName() {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        Window w;
        w.save(w.folder.path(chosen));
        QCOMPARE(w.folder.read(saved), kDefaultFile);
        QCOMPARE(w.folder.entries(), QStringList{saved});
        QCOMPARE(w.dateiname(), w.folder.path(saved));
        QCOMPARE(w.prompts.log, (QStringList{"save||" + QDir::currentPath(),
                                             info("Daten wurden in " + w.folder.path(saved) +
                                                  " abgespeichert!")}));
        // The filter label ends in a blank.
        const QList<tarvik::FileFilter> txt{{"TXT (*.txt) ", "*.txt"}};
        QCOMPARE(w.prompts.dialogFilters.value(0), txt);
    }

    void saveReplacesAnExistingFile() {
        Window w;
        // Only the new contents must be in the file; the old "alt" line is gone, and no extra file
        // is left.
        w.folder.write("werte.txt", "alt\r\n");
        w.window.setText("A", "1000");
        w.save(w.folder.path("werte.txt"));
        QVERIFY(w.folder.read("werte.txt").startsWith("A:1000;\r\nB:80;\r\n"));
        QCOMPARE(w.folder.entries(), QStringList{"werte.txt"});
    }

    // A file that cannot be written: one report, no success message, nothing left behind.
    void saveFailureIsReportedOnce_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("report");
        QTest::newRow("no such folder")
            << "fehlt/werte.txt" << false << "Fehler im Modul Daten_in_Datei_speichern 76";
        QTest::newRow("a folder in place of the file")
            << "ordner.txt" << false << "Fehler im Modul Daten_in_Datei_speichern 75";
        QTest::newRow("full disk")
            << "werte.txt" << true << "Fehler im Modul Daten_in_Datei_speichern 61";
    }
    void saveFailureIsReportedOnce() {
        QFETCH(QString, chosen);
        QFETCH(bool, fullDisk);
        QFETCH(QString, report);
        // Each case has its own error number: 76 for a missing folder, 75 for a folder in the
        // file's place, 61 for a full disk.
        Window w;
        std::optional<SmallDisk> disk;
        // The full-disk case needs a small mounted filesystem and is skipped when it cannot be set
        // up.
        if (fullDisk) {
            disk.emplace(w.folder);
            if (!disk->active())
                QSKIP("a small filesystem can be mounted by root only");
        }
        QVERIFY(QDir(w.folder.root()).mkdir("ordner.txt"));
        if (disk) {
            // On the full disk the old file must survive unchanged.
            w.folder.write("werte.txt", "A:900;\r\n");
            disk->fill();
        }
        w.save(w.folder.path(chosen));
        QCOMPARE(firstLines(w.prompts.criticalTexts()), QStringList{report});
        QCOMPARE(w.prompts.informationTexts(), QStringList());
        if (disk) {
            QCOMPARE(w.folder.entries(), (QStringList{"ordner.txt", "werte.txt"}));
            QCOMPARE(w.folder.read("werte.txt"), QByteArray("A:900;\r\n"));
        } else {
            QCOMPARE(w.folder.entries(), QStringList{"ordner.txt"});
        }
        // The name box shows the chosen path even when saving fails.
        QCOMPARE(w.dateiname(), w.folder.path(chosen));
    }

    // Writing onto a protected file is reported as error 70, and the old contents stay.
    void saveOntoAWriteProtectedFileKeepsIt() {
        Window w;
        w.folder.write("alt.txt", "A:900;\r\n");
        WriteProtection protection(w.folder.path("alt.txt"));
        if (!protection.active())
            QSKIP("files cannot be write-protected here");
        w.save(w.folder.path("alt.txt"));
        QCOMPARE(firstLines(w.prompts.criticalTexts()),
                 QStringList{"Fehler im Modul Daten_in_Datei_speichern 70"});
        QCOMPARE(w.prompts.informationTexts(), QStringList());
        QCOMPARE(w.folder.read("alt.txt"), QByteArray("A:900;\r\n"));
    }

    // A cancelled dialog empties the name box, even one that held text. It writes no file and
    // changes no box, but both dialogs were still asked.
    void cancelEmptiesTheNameAndDoesNothingElse() {
        Window w;
        w.window.setText("A", "1000");
        w.save(QString());
        QCOMPARE(w.dateiname(), QString());
        w.window.controls().dateiname->setText("unbenannt");
        w.load(QString());
        QCOMPARE(w.dateiname(), QString());
        QCOMPARE(w.prompts.log,
                 (QStringList{"save||" + QDir::currentPath(), "open|" + QDir::currentPath()}));
        QCOMPARE(w.folder.entries(), QStringList());
        QCOMPARE(w.window.text("A"), QStringLiteral("1000"));
    }

    void saveThenLoadRestoresEveryBoxAndFlag() {
        Window first;
        const BoxTexts changed{{"A", "1200"},  {"B", "120"},   {"C", "DL0AB"}, {"D", "1"},
                               {"E", "2"},     {"F", "3"},     {"G", "4"},     {"H", "5"},
                               {"I", "6"},     {"J", "7"},     {"K1", "1234"}, {"K2", "A*#B"},
                               {"K3", "0000"}, {"K4", "9876"}, {"K5", "4321"}, {"K6", "DDDD"},
                               {"M", "8"},     {"N", "#"},     {"O", "D"},     {"P", "1000"},
                               {"Q", "9"},     {"R", "150"},   {"T", "XY"},    {"U", "ALARM 1"}};
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            first.window.setText(it.key(), it.value());
        // flag1_bin and flag2_bin set the flag boxes from bit texts, so both flag bytes take part
        // in the round trip.
        first.window.flag1_bin("01011010");
        first.window.flag2_bin("10100101");
        first.save(first.folder.path("satz.txt"));

        Window second;
        second.load(first.folder.path("satz.txt"));
        QCOMPARE(second.dateiname(), first.folder.path("satz.txt"));
        QCOMPARE(second.flags(), first.flags());
        const BoxTexts loaded = second.texts();
        for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
            QCOMPARE(it.value().trimmed(), first.window.text(it.key()).trimmed());
        // C is padded to 6 characters on saving and comes back with the blank.
        QCOMPARE(loaded.value("C"), QStringLiteral("DL0AB "));
        QCOMPARE(second.prompts.log,
                 (QStringList{"open|" + QDir::currentPath(), info("Daten komplett eingelesen")}));
    }

    void loadPutsValuesIntoTheBoxes() {
        Window w;
        // Expected: "a:16000" is cut to 1600. "c:qz7ab;" is 6 characters with its ';'. K1's code
        // "12;" comes from the next line. X:240 checks the boxes of values 16 to 128.
        w.folder.write("teil.txt", "a:16000;\r\nX:240;\r\nc:qz7ab;\r\nK:1\r\n12;\r\n");
        w.load(w.folder.path("teil.txt"));
        BoxTexts expected = defaultTexts();
        expected["A"] = "1600";
        expected["X"] = "240";
        expected["C"] = "QZ7AB;";
        expected["K1"] = "12;";
        QCOMPARE(w.texts(), expected);
        QCOMPARE(w.flags(), QStringLiteral("0000111100000000"));
        QCOMPARE(w.prompts.criticalTexts(), QStringList());
    }

    // A fraction that rounds to the byte the boxes already hold changes no box; the value box
    // still shows the byte, not the fraction.
    void flagValueBoxShowsTheByte() {
        // 254.6 rounds to 255, the byte the boxes already hold, and 0.4 rounds to 0.
        Window w;
        w.folder.write("bruch.txt", "X:254.6;\r\nY:0.4;\r\n");
        w.load(w.folder.path("bruch.txt"));
        QCOMPARE(w.window.text("X"), QStringLiteral("255"));
        QCOMPARE(w.window.text("Y"), QStringLiteral("0"));
        QCOMPARE(w.flags(), QStringLiteral("1111111100000000"));
    }

    // Failing steps are reported and the load goes on; its closing message follows.
    void loadFailures_data() {
        // px is the text of X's value box after the load.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("px");
        QTest::newRow("flag value 300 leaves the flags")
            << QByteArray("X:300;\r\nA:900;\r\n") << "Fehler im Modul Datei_lesen 6"
            << "1111111100000000"
            << "255";
        // Y:5 checks byte 2's boxes of values 1 and 4. The failing X:300 must leave byte 1 at its
        // default 255.
        QTest::newRow("flag value 300 does not take another byte's bits")
            << QByteArray("Y:5;\r\nX:300;\r\nA:900;\r\n") << "Fehler im Modul Datei_lesen 6"
            << "1111111110100000"
            << "255";
        QTest::newRow("K line at the end without its code")
            << QByteArray("A:900;\r\nK:1,") << "Fehler im Modul Datei_lesen 62"
            << "1111111100000000"
            << "255";
    }
    void loadFailures() {
        QFETCH(QByteArray, file);
        QFETCH(QString, report);
        QFETCH(QString, flags);
        QFETCH(QString, px);
        Window w;
        w.folder.write("fehler.txt", file);
        w.load(w.folder.path("fehler.txt"));
        // The error is reported, yet A=900 after it is still applied. K1 keeps its default even
        // when its K line is cut off.
        QCOMPARE(firstLines(w.prompts.criticalTexts()), QStringList{report});
        QCOMPARE(w.prompts.informationTexts(), QStringList{"Daten komplett eingelesen"});
        QCOMPARE(w.window.text("A"), QStringLiteral("900"));
        QCOMPARE(w.window.text("K1"), QStringLiteral("5791"));
        QCOMPARE(w.flags(), flags);
        QCOMPARE(w.window.text("X"), px);
    }

    // A window created through the opener must have its file buttons connected too, so both
    // dialogs are asked.
    void windowFromTheOpenerHasItsFileButtons() {
        WorkingFolder folder;
        tarvik::testing::RecordingPrompts prompts;
        tarvik::ParameterWindowOpener opener(prompts);
        opener.show();
        opener.window()->buttons().Daten_in_Datei_speichern->click();
        opener.window()->buttons().Datei_lesen->click();
        QCOMPARE(prompts.log,
                 (QStringList{"save||" + QDir::currentPath(), "open|" + QDir::currentPath()}));
    }

    // Error 53 ends the load: no closing message, every box unchanged, and the path left in the
    // name box.
    void unreadableFileIsReportedOnceAndEndsTheLoad() {
        Window w;
        w.load(w.folder.path("fehlt.txt"));
        QCOMPARE(firstLines(w.prompts.criticalTexts()),
                 QStringList{"Fehler im Modul Datei_lesen 53"});
        QCOMPARE(w.prompts.informationTexts(), QStringList());
        QCOMPARE(w.dateiname(), w.folder.path("fehlt.txt"));
        QCOMPARE(w.texts(), defaultTexts());
    }
};

// The tests click real widgets, so a full GUI application is needed.
QTEST_MAIN(ParameterFileTest)
#include "tst_parameter_file.moc"
