// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/command_catalogue.h"

#include <QSet>
#include <QTest>

using namespace tarvik;

Q_DECLARE_METATYPE(tarvik::PanelEntries)

namespace {

// Scans the catalogue in order for the first entry with this button name and returns its address,
// or nullptr when none matches; the caption test checks for nullptr before using it.
const CatalogueCommand *command(const QString &name) {
    for (const auto &c : catalogueCommands())
        if (c.buttonName == name)
            return &c;
    return nullptr;
}

// Start character "*" and one access code per function group, group g at index g-1; e.g. code "11"
// takes index 0 and gives "*" + "6272" + "1" = "*62721".
PanelEntries defaults() {
    return {"*", {"6272", "6273", "6275", "6277", "3681", "3683"}};
}

} // namespace

class CommandCatalogueTest : public QObject {
    Q_OBJECT

  private slots:
    void everyGroupIsAColumnOfCommands();
    void captionsKeepTheirBlanks_data();
    void captionsKeepTheirBlanks();
    void composes_data();
    void composes();
};

void CommandCatalogueTest::everyGroupIsAColumnOfCommands() {
    QSet<QString> names;
    // One counter per group digit 0 to 6; index 0 must stay 0, so no command may be in group 0.
    QList<int> rowsPerGroup(7, 0);
    for (const auto &c : catalogueCommands()) {
        names.insert(c.buttonName);
        QCOMPARE(c.code.size(), 2);
        QCOMPARE(c.code.at(0), QChar('0' + c.group));
        // The pre-increment makes the first command of a group row 1, so rows must run 1, 2, 3
        // within each group in catalogue order.
        QCOMPARE(c.row, ++rowsPerGroup[c.group]);
    }
    // The row counts add up to 6+10+12+10+13+11 = 62, so 62 distinct names means each command has
    // its own button name.
    QCOMPARE(names.size(), 62);
    QCOMPARE(rowsPerGroup, (QList<int>{0, 6, 10, 12, 10, 13, 11}));
    for (int g = 0; g < 6; ++g) {
        QCOMPARE(functionGroups()[g].number, g + 1);
        QCOMPARE(functionGroups()[g].codeBoxName, QString("Code%1").arg(g + 1));
    }
    QCOMPARE(command("Command53")->code, command("Command54")->code);
    QCOMPARE(command("Command55")->code, QString("60"));
}

void CommandCatalogueTest::captionsKeepTheirBlanks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    // Captions are compared exactly, leading and inner runs of blanks included.
    QTest::newRow("Command11") << "Command11" << QString(4, ' ') + "Output 1 1Sekunde ein.";
    QTest::newRow("Command24") << "Command24"
                               << "Tonrufauswertung" + QString(14, ' ') + "aus";
    QTest::newRow("Command23") << "Command23"
                               << "Tonrufauswertung" + QString(13, ' ') + "ein";
    QTest::newRow("Command22") << "Command22"
                               << " DTMF-ausw. ein";
    QTest::newRow("Command57") << "Command57"
                               << QString(5, ' ') + "DTMF-ausw." + QString(16, ' ') + "aus";
    QTest::newRow("Command21") << "Command21"
                               << QString(4, ' ') + "Roger-Beep" + QString(18, ' ') + "ein";
    QTest::newRow("Command20") << "Command20"
                               << QString(3, ' ') + "Roger-Beep" + QString(18, ' ') + "aus";
}

void CommandCatalogueTest::captionsKeepTheirBlanks() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QVERIFY(command(name));
    QCOMPARE(command(name)->caption, caption);
}

void CommandCatalogueTest::composes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<PanelEntries>("entries");
    QTest::addColumn<QString>("sequence");

    PanelEntries noStart = defaults();
    noStart.startCharacter = "";
    PanelEntries emptyCode = defaults();
    emptyCode.accessCodes[0] = "";
    PanelEntries blanks = defaults();
    blanks.startCharacter = " # ";
    blanks.accessCodes[2] = " 12 ";
    PanelEntries unchecked = defaults();
    unchecked.accessCodes[3] = "ab\tx";

    QTest::newRow("Command1") << "11" << defaults() << "*62721";
    QTest::newRow("Command64") << "3*" << defaults() << "*6275*";
    QTest::newRow("Command54") << "69" << defaults() << "*36839";
    QTest::newRow("empty start character") << "11" << noStart << "62721";
    QTest::newRow("empty access code") << "11" << emptyCode << "*1";
    // " # " becomes "#" and " 12 " becomes "12"; code "31" uses index 2, giving "#" + "12" + "1".
    QTest::newRow("only blanks are trimmed") << "31" << blanks << "#121";
    // The inner tab stays and the letters pass unchecked.
    QTest::newRow("characters are taken as they are") << "41" << unchecked << "*ab\tx1";
    // Group 7 has no access code, so only the start character and the second digit remain.
    QTest::newRow("unknown group") << "71" << defaults() << "*1";
}

void CommandCatalogueTest::composes() {
    QFETCH(QString, code);
    QFETCH(PanelEntries, entries);
    QFETCH(QString, sequence);
    QCOMPARE(composeSequence(code, entries), sequence);
}

QTEST_APPLESS_MAIN(CommandCatalogueTest)
#include "tst_command_catalogue.moc"
