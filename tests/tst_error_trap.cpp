// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error_trap.h"
#include "platform/testing/recording_prompts.h"

#include <QTest>

#include <stdexcept>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;

class ErrorTrapTest : public QObject {
    Q_OBJECT

  private slots:
    void reportsAndGoesOn_data();
    void reportsAndGoesOn();
    void otherExceptionsAreReportedToo();
};

void ErrorTrapTest::reportsAndGoesOn_data() {
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("appendNumber");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("report");

    // A module text ending in a blank gets the error number after that blank; without a trailing
    // blank the number follows the last letter directly. InputPastEnd shows as 62.
    QTest::newRow("number appended") << "Fehler im Modul Form-Load " << true << ""
                                     << "Fehler im Modul Form-Load 62";
    QTest::newRow("number right after the last letter")
        << "Fehler im Modul Daten_aus_Tarvik" << true << ""
        << "Fehler im Modul Daten_aus_Tarvik62";
    QTest::newRow("no number") << "Fehler im Modul WAVE-Ausgabe" << false << ""
                               << "Fehler im Modul WAVE-Ausgabe";
    QTest::newRow("plain reason on a second line")
        << "Fehler im Modul Code-Speichern" << false << "/tmp/x: Permission denied"
        << "Fehler im Modul Code-Speichern\n/tmp/x: Permission denied";
}

void ErrorTrapTest::reportsAndGoesOn() {
    QFETCH(QString, module);
    QFETCH(bool, appendNumber);
    QFETCH(QString, reason);
    QFETCH(QString, report);

    RecordingPrompts prompts;
    ErrorTrap trap(prompts, module, appendNumber);
    QStringList ran;
    // step returns true when the lambda finishes and false when it throws. The trap catches and
    // reports the exception, so the next step still runs.
    QVERIFY(trap.step([&] { ran << "one"; }));
    QVERIFY(!trap.step([&] {
        ran << "two";
        throw Failure(error::InputPastEnd, reason);
    }));
    QVERIFY(trap.step([&] { ran << "three"; }));

    QCOMPARE(ran, (QStringList{"one", "two", "three"}));
    QCOMPARE(trap.failureCount(), 1);
    // The single failure produces exactly one critical prompt. A non-empty reason goes on a second
    // line under the module text.
    QCOMPARE(prompts.log, QStringList{"critical|Problem|" + report});
}

void ErrorTrapTest::otherExceptionsAreReportedToo() {
    RecordingPrompts prompts;
    // With the third argument left out, a number is still appended. A std::runtime_error is
    // reported as 51, with its what() text on the second line.
    ErrorTrap trap(prompts, "Fehler im Modul Datei_lesen ");
    QVERIFY(!trap.step([] { throw std::runtime_error("kaputt"); }));
    QCOMPARE(prompts.criticalTexts(), QStringList{"Fehler im Modul Datei_lesen 51\nkaputt"});
}

QTEST_APPLESS_MAIN(ErrorTrapTest)
#include "tst_error_trap.moc"
