// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_table.h"

#include <QTest>

using namespace tarvik;

// Checks the parameter table on its own. Each entry's line prefix, its trimmed default text padded
// with blanks to the entry's width, and a closing ';' must together give the controller's default
// lines in order. findParameter must map a key to its box name and return null for a key that is
// not in the table.
class ParameterTableTest : public QObject {
    Q_OBJECT

  private slots:
    void defaultsGiveTheLinesOfTheDefaultSet();
    void keysFindTheirParameters();
};

// The send and the file compose their lines from the table alone; with the default texts
// these must be the controller's default set, in its order.
void ParameterTableTest::defaultsGiveTheLinesOfTheDefaultSet() {
    const QStringList expected{"A:800;",    "B:80;",     "C:QZ7RTM;",   "D:6000;",     "E:36000;",
                               "F:20;",     "G:300;",    "H:9000;",     "I:70;",       "J:3000;",
                               "K:1,5791;", "K:2,5792;", "K:3,5793;",   "K:4,5795;",   "K:5,5796;",
                               "K:6,5797;", "M:100;",    "N:*;",        "O:2;",        "P:1750;",
                               "Q:100;",    "R:30;",     "T:AURORA  ;", "U:EINBRUCH;", "X:255;",
                               "Y:0;"};
    QStringList lines;
    for (const Parameter &p : parameterTable()) {
        const QString value = p.defaultText.trimmed();
        // leftJustified pads to the width but does not cut. For example, "AURORA" padded to a
        // width of 8 gives "T:AURORA  ;".
        lines << p.linePrefix + value.leftJustified(p.width, QLatin1Char(' ')) + u';';
    }
    QCOMPARE(lines, expected);
}

void ParameterTableTest::keysFindTheirParameters() {
    QCOMPARE(findParameter(QStringLiteral("K4"))->box, QStringLiteral("PK4"));
    QCOMPARE(findParameter(QStringLiteral("Y"))->box, QStringLiteral("PY"));
    // "K" alone finds nothing, because the K entries need their index. "W" is not in the table,
    // although the window has a PW box.
    QVERIFY(!findParameter(QStringLiteral("K")));
    QVERIFY(!findParameter(QStringLiteral("W")));
}

QTEST_GUILESS_MAIN(ParameterTableTest)
#include "tst_parameter_table.moc"
