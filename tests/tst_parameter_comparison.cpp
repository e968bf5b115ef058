// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of two parameter sets: every key, the flag bytes switch by switch, keys that
// one side lacks, and the lines the operator reads.

#include "parameters/parameter_comparison.h"
#include "parameters/parameter_table.h"

#include <QTest>

using namespace tarvik;
using namespace Qt::StringLiterals;

namespace {

// The defaults, with the changes given as "key=text" ("key" alone: the key is missing).
ParameterTexts setWith(const QStringList &changes) {
    // Changes are applied in list order, so a later entry for the same key wins. Each entry is
    // split at its first '=', so the text may itself hold '=' or blanks; for example "D= 06000.0 "
    // puts " 06000.0 " under "D".
    ParameterTexts texts = defaultParameterTexts();
    for (const QString &change : changes) {
        const qsizetype equals = change.indexOf(u'=');
        if (equals < 0)
            texts.remove(change);
        else
            texts.insert(change.left(equals), change.mid(equals + 1));
    }
    return texts;
}

} // namespace

// QTest runs each private slot as a test. A slot with a _data partner runs once per row that the
// partner adds.
class ParameterComparisonTest : public QObject {
    Q_OBJECT

  private slots:
    void differences_data();
    void differences();
    void everyKeyIsCompared();
    void bothSidesLackingAKeyIsNoDifference();
};

// Each row gives the changes to the defaults on each side and the exact lines expected, in order;
// no changes at all means no lines.
void ParameterComparisonTest::differences_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("equal") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("number with unit")
        << QStringList{} << QStringList{"A=1200"} << QStringList{"Tonhöhe (A): 800 → 1200 [Hz]"};
    // Both sides must read as the same number once trimmed, because no line is expected although
    // the texts differ.
    QTest::newRow("same number written otherwise")
        << QStringList{"D=6000"} << QStringList{"D= 06000.0 "} << QStringList{};
    QTest::newRow("a number against letters")
        << QStringList{} << QStringList{"B=abc"} << QStringList{"Tasttempo (B): 80 → abc [BpM]"};
    QTest::newRow("text without unit")
        << QStringList{} << QStringList{"C=DL1ABC"} << QStringList{"CALL (C): QZ7RTM → DL1ABC"};
    QTest::newRow("blanks at the ends do not count, inside they do")
        << QStringList{"T=AURORA"} << QStringList{"T=AURO RA"}
        << QStringList{"Text Aurora (T): AURORA → AURO RA"};
    // Trailing blanks are ignored, so "AURORA  " matches the default text of T.
    QTest::newRow("trailing blank as the controller pads")
        << QStringList{"T=AURORA  "} << QStringList{} << QStringList{};
    QTest::newRow("letter case counts") << QStringList{"C=dl1abc"} << QStringList{"C=DL1ABC"}
                                        << QStringList{"CALL (C): dl1abc → DL1ABC"};
    // K1 is compared as text, so 0123 and 123 differ even though they are the same number.
    QTest::newRow("a code is text: leading zero counts")
        << QStringList{"K1=0123"} << QStringList{"K1=123"}
        << QStringList{"DTMF K1 (K1): 0123 → 123"};
    // An empty text is shown as "(leer)", unlike a missing key, which is shown as "fehlt".
    QTest::newRow("empty value") << QStringList{} << QStringList{"N="}
                                 << QStringList{"DTMF Startzeichen (N): * → (leer)"};
    QTest::newRow("missing before")
        << QStringList{"G"} << QStringList{}
        << QStringList{"Timer Senderhaltezeit (G): fehlt → 300 [0.1Sek]"};
    QTest::newRow("missing after")
        << QStringList{} << QStringList{"K6"} << QStringList{"DTMF K6 (K6): 5797 → fehlt"};
    // 255 has every bit set. 247 is 255 minus 8, so only the bit of value 8 (bit 3) goes from an
    // to aus.
    QTest::newRow("one switch") << QStringList{} << QStringList{"X=247"}
                                << QStringList{"Flagbyte 1 (X), Bit 3 „DTMF-Öffnung“: an → aus"};
    // From 1 to 192 (64 + 128), bit 0 goes off and bits 6 and 7 come on. The expected lines run
    // from the lowest bit up.
    QTest::newRow("switches in order of their values")
        << QStringList{"Y=1"} << QStringList{"Y=192"}
        << QStringList{"Flagbyte 2 (Y), Bit 0 „Tonruf nicht muten (1 = muten)“: an → aus",
                       "Flagbyte 2 (Y), Bit 6 „Trägertastung“: aus → an",
                       "Flagbyte 2 (Y), Bit 7 „Begrüßungsmode“: aus → an"};
    // 300 does not fit in a byte, so the whole value is compared as a single line instead of bit
    // by bit.
    QTest::newRow("flag byte that is no byte")
        << QStringList{} << QStringList{"X=300"} << QStringList{"Flagbyte 1 (X): 255 → 300"};
    QTest::newRow("flag byte missing")
        << QStringList{"Y"} << QStringList{"Y=4"} << QStringList{"Flagbyte 2 (Y): fehlt → 4"};
    // The changes are given as Y, A, K3 but are expected in table order: A, K3, Y.
    QTest::newRow("order of the table")
        << QStringList{} << QStringList{"Y=1", "A=700", "K3=1111"}
        << QStringList{"Tonhöhe (A): 800 → 700 [Hz]", "DTMF K3 (K3): 5793 → 1111",
                       "Flagbyte 2 (Y), Bit 0 „Tonruf nicht muten (1 = muten)“: aus → an"};
}

void ParameterComparisonTest::differences() {
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, lines);
    // Both sets are built from the defaults; the comparison result is then turned into the
    // operator's lines.
    QCOMPARE(differenceTexts(compareParameterSets(setWith(before), setWith(after))), lines);
}

// A change to any one of the 26 values is found, under its own key.
void ParameterComparisonTest::everyKeyIsCompared() {
    // "7" is written into one key at a time, so each pass has exactly one changed key.
    for (const Parameter &parameter : parameterTable()) {
        ParameterTexts changed = defaultParameterTexts();
        changed.insert(parameter.key, u"7"_s);
        const QList<ParameterDifference> found =
            compareParameterSets(defaultParameterTexts(), changed);
        QVERIFY2(!found.isEmpty(), qPrintable(parameter.key));
        // A flag byte can give several bit differences. Each of them must still carry the byte's
        // own key.
        for (const ParameterDifference &difference : found)
            QCOMPARE(difference.key, parameter.key);
    }
}

void ParameterComparisonTest::bothSidesLackingAKeyIsNoDifference() {
    // Two empty sets give nothing, even though the table lists every key: a key that both sides
    // lack is skipped. A key present on one side only gives a single difference, with std::nullopt
    // for the lacking side.
    QCOMPARE(compareParameterSets({}, {}), QList<ParameterDifference>{});
    QCOMPARE(compareParameterSets({{u"A"_s, u"800"_s}}, {}),
             (QList<ParameterDifference>{{u"A"_s, -1, u"800"_s, std::nullopt}}));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ParameterComparisonTest)
#include "tst_parameter_comparison.moc"
