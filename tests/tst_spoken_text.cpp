// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spoken_text.h"

#include <QTest>

using namespace tarvik;

class SpokenTextTest : public QObject {
    Q_OBJECT

  private slots:
    void spokenCaption_data();
    void spokenCaption();
    void spokenUnit_data();
    void spokenUnit();
};

void SpokenTextTest::spokenCaption_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("spoken");
    // Rows cover blank handling and broken words. Leading blanks go and runs of blanks shrink to
    // one. A hyphen followed by a blank and a lowercase letter is joined into one word; before a
    // capital, or inside a word, the hyphen stays.
    QTest::newRow("clean stays") << "Code abspeichern"
                                 << "Code abspeichern";
    QTest::newRow("padded in front") << "    Output 1 1Sekunde ein."
                                     << "Output 1 1Sekunde ein.";
    QTest::newRow("run inside") << "Tonrufauswertung              aus"
                                << "Tonrufauswertung aus";
    QTest::newRow("runs everywhere") << "     DTMF-ausw.                aus"
                                     << "DTMF-ausw. aus";
    QTest::newRow("word broken for the face") << "Versions- abfrage"
                                              << "Versionsabfrage";
    QTest::newRow("hyphen before a capital stays") << "CW- Ausgabe"
                                                   << "CW- Ausgabe";
    QTest::newRow("hyphen inside a word stays") << "Schluß-Call ein"
                                                << "Schluß-Call ein";
    QTest::newRow("number") << "120"
                            << "120";
    // A caption of blanks only comes out empty.
    QTest::newRow("blanks only") << "   "
                                 << "";
}

void SpokenTextTest::spokenCaption() {
    QFETCH(QString, caption);
    QFETCH(QString, spoken);
    // Qualified with tarvik:: because inside the class the slot of the same name hides the free
    // function, and the using directive does not change that.
    QCOMPARE(tarvik::spokenCaption(caption), spoken);
}

void SpokenTextTest::spokenUnit_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("spoken");
    // The brackets come off only when both are present. With the opening bracket alone, the unit
    // stays as it is.
    QTest::newRow("hertz") << "[Hz]"
                           << "Hz";
    QTest::newRow("tenths") << "[0.1Sek]"
                            << "0.1Sek";
    QTest::newRow("no brackets") << "BpM"
                                 << "BpM";
    QTest::newRow("open bracket only") << "[Sek"
                                       << "[Sek";
}

void SpokenTextTest::spokenUnit() {
    QFETCH(QString, unit);
    QFETCH(QString, spoken);
    // Qualified for the same reason as spokenCaption: the slot spokenUnit would hide the free
    // function.
    QCOMPARE(tarvik::spokenUnit(unit), spoken);
}

QTEST_MAIN(SpokenTextTest)
#include "tst_spoken_text.moc"
