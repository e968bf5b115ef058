// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the controller link, without a port: which port, the version text, the values
// cut out of a parameter reply, the send lines, and where a reply ends.

#include "parameters/parameter_table.h"
#include "parameters/reply_cut.h"
#include "parameters/reply_end.h"
#include "parameters/send_line.h"
#include "parameters/version_cut.h"
#include "platform/failure.h"
#include "station/com_box_port.h"

#include <QTest>

#include <functional>

using namespace tarvik;

namespace {

using Boxes = QMap<QString, QString>;

// The reply of the simulated controller with the window's defaults: a title line, then one
// entry a line, C, T and U filled up to their send widths, R in tens of hertz, X and Y as bits.
const QString kDefaultReply = QStringLiteral(
    "Tarvik Parameter\r\nA=800\r\nB=80\r\nC=QZ7RTM\r\nD=6000\r\nE=36000\r\nF=20\r\nG=300\r\n"
    "H=9000\r\nI=70\r\nJ=3000\r\nK1=5791\r\nK2=5792\r\nK3=5793\r\nK4=5795\r\nK5=5796\r\n"
    "K6=5797\r\nM=100\r\nN=*\r\nO=2\r\nP=1750\r\nQ=100\r\nR=3\r\nT=AURORA  \r\nU=EINBRUCH\r\n"
    "X=11111111\r\nY=00000000\r\nOK\r\n");

// Runs the action and returns the number of the Failure it throws, or 0 when it returns normally.
// A row whose expected failure is 0 therefore means "no failure expected". Exceptions of any other
// type pass through.
int failureNumber(const std::function<void()> &action) {
    try {
        action();
    } catch (const Failure &failure) {
        return failure.number();
    }
    return 0;
}

} // namespace

class LinkTextsTest : public QObject {
    Q_OBJECT

  private slots:
    void portChoice_data();
    void portChoice();
    void versionCut_data();
    void versionCut();
    void replyCut_data();
    void replyCut();
    void sendLine_data();
    void sendLine();
    void replyEnd_data();
    void replyEnd();
};

// Only the exact text "COM1" keeps COM1. Lower case, a blank on either side, any other name and
// the empty text all give COM2, the same as "COM2" itself.
void LinkTextsTest::portChoice_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("port");
    QTest::newRow("COM1") << "COM1"
                          << "COM1";
    QTest::newRow("COM2") << "COM2"
                          << "COM2";
    QTest::newRow("small letters") << "com1"
                                   << "COM2";
    QTest::newRow("blank behind") << "COM1 "
                                  << "COM2";
    QTest::newRow("blank in front") << " COM1"
                                    << "COM2";
    QTest::newRow("typed name") << "COM3"
                                << "COM2";
    QTest::newRow("empty") << ""
                           << "COM2";
}

void LinkTextsTest::portChoice() {
    QFETCH(QString, text);
    QFETCH(QString, port);
    QCOMPARE(comBoxPortName(text), port);
}

// The rows show the version starting at the first "Relais" (case matters) and running for as many
// characters as the OK's index minus 3, stopped by the reply's end. For example, in "Relais
// X1\r\nOK" the OK sits at index 11, so 8 characters give "Relais X". When the OK is at index 2
// the length would be -1, so the cut fails; at index 3 the length is 0, giving the empty text. A
// missing OK or a missing "Relais" also fails with InvalidCall.
void LinkTextsTest::versionCut_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("failure");

    QTest::newRow("Relais X1: the three characters before OK are not taken") << "Relais X1\r\nOK"
                                                                             << "Relais X" << 0;
    QTest::newRow("simulated controller") << "Relais-Steuerung Tarvik V1.6c \r\nOK\r\n"
                                          << "Relais-Steuerung Tarvik V1.6c" << 0;
    // The length counts from the start of the reply, not from Relais.
    QTest::newRow("text before Relais") << "\r\nV1 Relais 16c \r\nOK\r\n"
                                        << "Relais 16c \r\nOK" << 0;
    QTest::newRow("blanks trimmed, CR kept") << "Relais\r\n  OK"
                                             << "Relais\r" << 0;
    QTest::newRow("reply ends first") << "0123456789OK Relais"
                                      << "Relais" << 0;
    QTest::newRow("OK at position 4: empty") << "abcOK Relais"
                                             << "" << 0;
    QTest::newRow("no Relais") << "OK"
                               << "" << error::InvalidCall;
    QTest::newRow("relais in small letters") << "relais 1\r\nOK"
                                             << "" << error::InvalidCall;
    QTest::newRow("OK at position 3") << "abOK Relais"
                                      << "" << error::InvalidCall;
    QTest::newRow("no OK") << "Relais 1.6"
                           << "" << error::InvalidCall;
}

// A nonzero failure column means the cut must throw that error number; otherwise the returned text
// must match exactly.
void LinkTextsTest::versionCut() {
    QFETCH(QString, reply);
    QFETCH(QString, version);
    QFETCH(int, failure);
    if (failure) {
        QCOMPARE(failureNumber([&] { tarvik::versionCut(reply); }), failure);
        return;
    }
    QCOMPARE(tarvik::versionCut(reply), version);
}

// R arrives in tens of hertz and its box holds ten times the sent number: R=3 becomes "30". T
// keeps its trailing blanks ("AURORA  ").
void LinkTextsTest::replyCut_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Boxes>("boxes"); // key -> what goes into the box

    QTest::newRow("the controller's defaults")
        << kDefaultReply
        << Boxes{{"A", "800"},      {"B", "80"},      {"C", "QZ7RTM"},   {"D", "6000"},
                 {"E", "36000"},    {"F", "20"},      {"G", "300"},      {"H", "9000"},
                 {"I", "70"},       {"J", "3000"},    {"K1", "5791"},    {"K2", "5792"},
                 {"K3", "5793"},    {"K4", "5795"},   {"K5", "5796"},    {"K6", "5797"},
                 {"M", "100"},      {"N", "*"},       {"O", "2"},        {"P", "1750"},
                 {"Q", "100"},      {"R", "30"},      {"T", "AURORA  "}, {"U", "EINBRUCH"},
                 {"X", "11111111"}, {"Y", "00000000"}};

    // Each value runs to the end of its own line, however short the first line is.
    QTest::newRow("echo of the request first")
        << "@:\r\nA=800\r\nC=QZ7RTM\r\nD=6000\r\nK1=5791\r\nP=1750\r\nX=10101011\r\n"
           "Y=00000001\r\nOK\r\n"
        << Boxes{{"A", "800"},  {"C", "QZ7RTM"},   {"D", "6000"},    {"K1", "5791"},
                 {"P", "1750"}, {"X", "10101011"}, {"Y", "00000001"}};
    // An empty first line does not hide the entries after it.
    QTest::newRow("empty first line") << "\r\nE=36000\r\nT=AURORA  \r\nOK\r\n"
                                      << Boxes{{"E", "36000"}, {"T", "AURORA  "}};
    // LF alone ends lines just as CR LF does.
    QTest::newRow("LF-only line ends")
        << "Tarvik Parameter\nA=800\nC=QZ7RTM\nK6=5797\nN=*\nU=EINBRUCH\nX=11110000\nOK\n"
        << Boxes{{"A", "800"}, {"C", "QZ7RTM"},   {"K6", "5797"},
                 {"N", "*"},   {"U", "EINBRUCH"}, {"X", "11110000"}};
    // CR alone ends lines as well.
    QTest::newRow("CR-only line ends")
        << "Tarvik Parameter\rD=6000\rK2=5792\rOK\r" << Boxes{{"D", "6000"}, {"K2", "5792"}};

    // A key no line begins with is taken where it first stands: entries several to a line are
    // read whole, a text value running on to the line's end (its box's length cuts it).
    QTest::newRow("several entries to a line")
        << "Tarvik Parameter\r\nA=800 B=80 C=QZ7RTM\r\nK1=5791 K2=5792\r\n"
           "R=3 T=AURORA   U=EINBRUCH\r\nX=11110000 Y=00000001\r\nOK\r\n"
        << Boxes{{"A", "800"},      {"B", "80"},      {"C", "QZ7RTM"},   {"K1", "5791 K2=5792"},
                 {"K2", "5792"},    {"R", "30"},      {"T", "AURORA  "}, {"U", "EINBRUCH"},
                 {"X", "11110000"}, {"Y", "00000001"}};
    // Without line ends the rows show number and flag values stopping at ';' (A gives 800, X gives
    // 11110000). C runs to the reply's end, and T is cut to 8 characters ("AURORA;X"), the length
    // of its box.
    QTest::newRow("no line end at all")
        << "A=800;B=80;C=DL1AB;N=#;T=AURORA;X=11110000;OK"
        << Boxes{{"A", "800"}, {"B", "80"},       {"C", "DL1AB;N=#;T=AURORA;X=11110000;OK"},
                 {"N", "#"},   {"T", "AURORA;X"}, {"X", "11110000"}};
    // A key at the start of a line wins over the same text inside a T or U value, before or
    // after it; a key no line begins with is found inside one.
    QTest::newRow("text holding another key's text")
        << "Tarvik Parameter\r\nC=QZ7RTM\r\nT=QRV X=5 \r\nU=C=1 B=2\r\nX=11110000\r\nOK\r\n"
        << Boxes{
               {"B", "2"}, {"C", "QZ7RTM"}, {"T", "QRV X=5 "}, {"U", "C=1 B=2"}, {"X", "11110000"}};
    // A number beyond what a number holds, either way, is as good as missing; so is R's 1e308,
    // which ten times is none.
    QTest::newRow("numbers beyond range")
        << "Liste\r\nA=1e309\r\nB=-1e309\r\nD=1e20\r\nE=1e-400\r\nR=1e308\r\nOK\r\n"
        << Boxes{{"D", "100000000000000000000"}};

    // There is no closing OK here, yet every entry is cut. Blanks inside a number are skipped ("B=
    // 8 0" gives 80), and a number stops at its first foreign character ("12.5x" gives 12.5). A
    // value without digits gives "0", an exponent is written out (1e3 gives 1000), and R=15
    // becomes 150.
    QTest::newRow("number ends, R times ten")
        << "Liste\r\nA=1200;\r\nB= 8 0\r\nD=12.5x\r\nE=-7\r\nF=abc\r\nR=15\r\nQ=2.5\r\nP=1e3\r\n"
        << Boxes{{"A", "1200"}, {"B", "80"},  {"D", "12.5"}, {"E", "-7"},
                 {"F", "0"},    {"R", "150"}, {"P", "1000"}, {"Q", "2.5"}};

    // R is multiplied before it is written, so 2.5 turns into the whole number 25.
    QTest::newRow("R with a fraction") << "Liste\r\nR=2.5\r\n" << Boxes{{"R", "25"}};

    // An empty N still counts as found, with an empty box. U is cut to 8 characters, so
    // "EINBRUCHXYZ" gives "EINBRUCH".
    QTest::newRow("texts stop at their line's end")
        << "Tarvik Parameter\r\nC=DL1A\r\nK1=12\r\nD=6000\r\nN=\r\nT=AB\r\nU=EINBRUCHXYZ\r\n"
        << Boxes{{"C", "DL1A"}, {"K1", "12"}, {"D", "6000"},
                 {"N", ""},     {"T", "AB"},  {"U", "EINBRUCH"}};

    // OK at the start of a value (C=OK1ABC, U=OK) does not end the cut.
    QTest::newRow("OK inside values")
        << "Tarvik Parameter\r\nC=OK1ABC\r\nT=BROKEN  \r\nU=OK\r\nOK\r\n"
        << Boxes{{"C", "OK1ABC"}, {"T", "BROKEN  "}, {"U", "OK"}};

    // Flag values shorter than eight bits are kept as sent, not padded.
    QTest::newRow("short flag bytes") << "Tarvik Parameter\r\nX=1111\r\nY=1\r\nOK\r\n"
                                      << Boxes{{"X", "1111"}, {"Y", "1"}};

    // A bare OK yields no boxes, so every key of the table must turn up in missingKeys.
    QTest::newRow("nothing but OK") << "OK\r\n" << Boxes{};
}

// Every key of the reply gives its box text, and every other key is reported missing.
void LinkTextsTest::replyCut() {
    // The found fields must come in strictly increasing Parameter address, so no parameter appears
    // twice. field(key) must return that very entry, not a copy.
    QFETCH(QString, reply);
    QFETCH(Boxes, boxes);

    const ReplyValues values = cutReply(reply);
    Boxes got;
    const Parameter *previous = nullptr;
    for (const ReplyField &field : values.found) {
        QVERIFY(!previous || field.parameter > previous);
        previous = field.parameter;
        got.insert(field.parameter->key, field.boxText);
        QCOMPARE(values.field(field.parameter->key), &field);
    }
    // Every key of the table that has no expected box must be missing: field() returns null for
    // it, and missingKeys lists these keys in the table's order.
    QCOMPARE(got, boxes);
    QStringList missing;
    for (const Parameter &parameter : parameterTable())
        if (!boxes.contains(parameter.key)) {
            missing.append(parameter.key);
            QCOMPARE(values.field(parameter.key), nullptr);
        }
    QCOMPARE(values.missingKeys, missing);
}

// A sent line is "key:value;" followed by CR LF. Number values are trimmed but not checked
// ("sechs" goes out as is). C is padded with blanks to 6 characters and T to 8. U is encoded in
// Windows-1252, so Ä becomes the byte 0xC4. K3 is split into "K:3," before its value. A C longer
// than 6 characters or a T longer than 8 fails.
void LinkTextsTest::sendLine_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line"); // empty: the line fails

    QTest::newRow("A as typed") << "A"
                                << "800" << QByteArray("A:800;\r\n");
    QTest::newRow("blanks around B") << "B"
                                     << " 80 " << QByteArray("B:80;\r\n");
    QTest::newRow("no number test") << "D"
                                    << "sechs" << QByteArray("D:sechs;\r\n");
    QTest::newRow("long untyped width") << "E"
                                        << "123456789012" << QByteArray("E:123456789012;\r\n");
    QTest::newRow("empty C: six blanks") << "C"
                                         << "" << QByteArray("C:      ;\r\n");
    QTest::newRow("C filled") << "C"
                              << "  DL1AB  " << QByteArray("C:DL1AB ;\r\n");
    QTest::newRow("C full") << "C"
                            << "QZ7RTM" << QByteArray("C:QZ7RTM;\r\n");
    QTest::newRow("T default") << "T"
                               << "AURORA " << QByteArray("T:AURORA  ;\r\n");
    QTest::newRow("U in Windows-1252") << "U"
                                       << "ÄRGERNIS" << QByteArray("U:\xC4RGERNIS;\r\n");
    QTest::newRow("access code") << "K3"
                                 << "1234" << QByteArray("K:3,1234;\r\n");
    QTest::newRow("flag byte") << "X"
                               << "255" << QByteArray("X:255;\r\n");
    QTest::newRow("C too long") << "C"
                                << "QZ7RTMX" << QByteArray();
    QTest::newRow("T too long") << "T"
                                << "AURORA123" << QByteArray();
}

// An empty expected line means the send line must throw InvalidCall.
void LinkTextsTest::sendLine() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QByteArray, line);

    const Parameter &parameter = *findParameter(key);
    // The other rows must match the expected bytes exactly.
    if (line.isEmpty())
        QCOMPARE(failureNumber([&] { tarvik::sendLine(parameter, text); }), error::InvalidCall);
    else
        QCOMPARE(tarvik::sendLine(parameter, text), line);
}

// The rows show Closed when "OK" stands at the reply's start or directly after CR, LF or CR LF. An
// "OK" that only appears inside a value, as in OK1ABC or BROKEN, gives ClosedIfQuiet. Lower case,
// or an O still waiting for its K, stays Open. The from column starts the search part way in: from
// 3 ignores the OK at index 0, while from 5 in "Y=0\r\nOK" still sees the OK at index 5 as the
// start of a line.
void LinkTextsTest::replyEnd_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("from");
    QTest::addColumn<ReplyEnd>("end");

    QTest::newRow("nothing") << "" << 0 << ReplyEnd::Open;
    QTest::newRow("OK alone") << "OK" << 0 << ReplyEnd::Closed;
    QTest::newRow("after CR LF") << "Relais\r\nOK\r\n" << 0 << ReplyEnd::Closed;
    QTest::newRow("after LF") << "Y=0\nOK" << 0 << ReplyEnd::Closed;
    QTest::newRow("after CR") << "Y=0\rOK" << 0 << ReplyEnd::Closed;
    QTest::newRow("O without K yet") << "Y=0\r\nO" << 0 << ReplyEnd::Open;
    QTest::newRow("small letters") << "Y=0\r\nok" << 0 << ReplyEnd::Open;
    QTest::newRow("callsign") << "C=OK1ABC\r\n" << 0 << ReplyEnd::ClosedIfQuiet;
    QTest::newRow("text") << "T=BROKEN\r\n" << 0 << ReplyEnd::ClosedIfQuiet;
    QTest::newRow("callsign, then the end") << "C=OK1ABC\r\nD=1\r\nOK\r\n" << 0 << ReplyEnd::Closed;
    QTest::newRow("looked at from the new part")
        << "OK\r\nC=OK1ABC" << 3 << ReplyEnd::ClosedIfQuiet;
    QTest::newRow("from the O that came before the K") << "Y=0\r\nOK" << 5 << ReplyEnd::Closed;
}

void LinkTextsTest::replyEnd() {
    QFETCH(QString, reply);
    QFETCH(int, from);
    QFETCH(ReplyEnd, end);
    QCOMPARE(tarvik::replyEnd(reply, from), end);
}

QTEST_APPLESS_MAIN(LinkTextsTest)
#include "tst_link_texts.moc"
