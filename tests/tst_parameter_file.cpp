#include "parameters/flag_bytes.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_table.h"

#include <QHash>
#include <QTest>

using tarvik::ParameterLoadStep;

namespace {

using BoxTexts = QHash<QString, QString>;

BoxTexts defaultTexts() {
    BoxTexts texts;
    for (const tarvik::Parameter &p : tarvik::parameterTable())
        texts.insert(p.key, p.defaultText);
    return texts;
}

QByteArray save(const BoxTexts &texts) {
    return tarvik::parameterFileBytes([&](const QString &key) { return texts.value(key); });
}

// Each step as "A=800" (a box gets a text), "X~11110000" (flag boxes follow a bit text) or
// "error 62".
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
        case ParameterLoadStep::Action::Fail:
            lines.append(QStringLiteral("error %1").arg(step.error));
            break;
        }
    }
    return lines;
}

// What the boxes hold after the steps, as the window carries them out.
BoxTexts applied(BoxTexts texts, const QList<ParameterLoadStep> &steps) {
    for (const ParameterLoadStep &step : steps) {
        if (step.action == ParameterLoadStep::Action::SetText)
            texts[step.key] = step.text;
        else if (step.action == ParameterLoadStep::Action::FollowBits)
            texts[step.key] =
                QString::number(tarvik::flagByteValue(tarvik::bitTextStates(step.text)));
    }
    return texts;
}

const QByteArray kDefaultFile = "A:800;\r\nB:80;\r\nC:QZ7RTM;\r\nD:6000;\r\nE:36000;\r\nF:20;\r\n"
                                "G:300;\r\nH:9000;\r\nI:70;\r\nJ:3000;\r\nK:1,5791;\r\n"
                                "K:2,5792;\r\nK:3,5793;\r\nK:4,5795;\r\nK:5,5796;\r\n"
                                "K:6,5797;\r\nM:100;\r\nN:*;\r\nO:2;\r\nP:1750;\r\nQ:100;\r\n"
                                "R:30;\r\nT:AURORA  ;\r\nU:EINBRUCH;\r\nX:255;\r\nY:0;\r\n";

} // namespace

class ParameterFileTest : public QObject {
    Q_OBJECT

  private slots:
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
        const QList<QByteArray> lines = save(texts).split('\n');
        QCOMPARE(lines.size(), 27); // 26 lines, each ended by CR LF, nothing after the last
        QVERIFY(lines.last().isEmpty());
        QVERIFY(lines.contains(line + '\r'));
    }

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
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            QCOMPARE(loaded.value(it.key()).trimmed(), it.value());
        QCOMPARE(loaded.value("T"), QStringLiteral("XY      ")); // padding comes back
        QCOMPARE(save(loaded), file);
    }

    void loadSteps_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("any order")
            << QByteArray("Y:0;\r\nA:900;\r\n") << QStringList{"Y=0", "Y~00000000", "A=900"};
        QTest::newRow("duplicates in file order")
            << QByteArray("A:700;\r\nA:900;\r\n") << QStringList{"A=700", "A=900"};
        QTest::newRow("small letters") << QByteArray("a:800;\r\nc:qz7ab ;\r\nk:1,12ab;\r\no:a;\r\n")
                                       << QStringList{"A=800", "C=QZ7AB ", "K1=12ab", "O=A"};
        QTest::newRow("remarks, empty lines, unknown keys")
            << QByteArray("Parameter QZ7RTM\r\n\r\nW:frei;\r\nV:1.6;\r\n:A;\r\nZZ:1;\r\n")
            << QStringList{};
        QTest::newRow("blanks around a field")
            << QByteArray("   B:90;   \r\n") << QStringList{"B=90"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("numbers normalised")
            << QByteArray("A:0800;\r\nB:;\r\nD:abc;\r\nE: 1 2;\r\nF:-3;\r\nG:+7x;\r\n")
            << QStringList{"A=800", "B=0", "D=0", "E=12", "F=-3", "G=7"};
        QTest::newRow("fraction keeps its point")
            << QByteArray("D:12.50;\r\nE:0,5;\r\n") << QStringList{"D=12.5", "E=0"};
        QTest::newRow("values beyond bounds taken")
            << QByteArray("A:5000;\r\nR:-1;\r\n") << QStringList{"A=5000", "R=-1"};
        QTest::newRow("cut to the box's maximum length")
            << QByteArray("A:16000;\r\nB:1234;\r\nC:QZ7RTMXY;\r\nK:1,579123;\r\nN:*#;\r\n"
                          "T:ABCDEFGHIJ;\r\n")
            << QStringList{"A=1600", "B=123", "C=QZ7RTM", "K1=5791", "N=*", "T=ABCDEFGH"};
        QTest::newRow("texts without padding take their ;")
            << QByteArray("C:QZ7;\r\nU:EIN;\r\n") << QStringList{"C=QZ7;", "U=EIN;"};
        QTest::newRow("start character")
            << QByteArray("N:;\r\nN:\r\nN: ;\r\n") << QStringList{"N=;", "N=", "N= "};
        QTest::newRow("short code keeps its ;")
            << QByteArray("K:2,57;\r\nK:3,  579;\r\n") << QStringList{"K2=57;", "K3=579;"};
        QTest::newRow("K line without a comma takes the next line")
            << QByteArray("K:1\r\n5791;\r\nK:2\r\nA:900;\r\nB:90;\r\n")
            << QStringList{"K1=5791", "K2=A:90", "B=90"};
        QTest::newRow("K with numbers 0 and 7 and none: the next field stands alone")
            << QByteArray("K:0,1111;\r\nK:7,A:900;\r\nK:\r\nB:90;\r\n")
            << QStringList{"A=900", "B=90"};
        QTest::newRow("comma in a text cuts it")
            << QByteArray("T:AU,RORA;\r\nU:AB,N:#;\r\n") << QStringList{"T=AU", "U=AB", "N=#"};
        QTest::newRow("X:240") << QByteArray("X:240;\r\n") << QStringList{"X=240", "X~11110000"};
        QTest::newRow("flag values rounded half to even")
            << QByteArray("X:254.5;\r\nY:0.5;\r\n")
            << QStringList{"X=254.5", "X~11111110", "Y=0.5", "Y~00000000"};
        QTest::newRow("flag value 300, nothing kept")
            << QByteArray("X:300;\r\n") << QStringList{"X=300", "error 6", "X~"};
        QTest::newRow("flag value out of range uses the kept bits")
            << QByteArray("X:5;\r\nY:255.5;\r\nX:-1;\r\n")
            << QStringList{"X=5",        "X~00000101", "Y=255.5", "error 6",
                           "Y~00000101", "X=-1",       "error 6", "X~00000101"};
        QTest::newRow("huge flag value")
            << QByteArray("Y:1e20;\r\n") << QStringList{"Y=1e+20", "error 6", "Y~"};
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
};

QTEST_MAIN(ParameterFileTest)
#include "tst_parameter_file.moc"
