// SPDX-License-Identifier: GPL-3.0-or-later
// The system's error numbers in reports: German words of our own for the common ones, and for
// the rest the number and its short name, never the system's English text.

#include "platform/system_error_text.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace tarvik;

class SystemErrorTextTest : public QObject {
    Q_OBJECT

  private slots:
    void commonNumbersInGerman_data();
    void commonNumbersInGerman();
    void noSystemTextForAnyNumber();
};

void SystemErrorTextTest::commonNumbersInGerman_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("ENOENT") << ENOENT << "nicht vorhanden";
    QTest::newRow("ECONNREFUSED") << ECONNREFUSED << "Verbindung abgewiesen";
    QTest::newRow("EACCES") << EACCES << "Zugriff verweigert";
    QTest::newRow("EPERM") << EPERM << "Zugriff verweigert";
    QTest::newRow("EBUSY") << EBUSY << "belegt";
    QTest::newRow("EPIPE") << EPIPE << "Verbindung unterbrochen";
    QTest::newRow("ETIMEDOUT") << ETIMEDOUT << "Zeit abgelaufen";
    QTest::newRow("EXDEV, no text of its own") << EXDEV << "Systemfehler 18 (EXDEV)";
    QTest::newRow("a number the system does not know") << 4321 << "Systemfehler 4321";
}

void SystemErrorTextTest::commonNumbersInGerman() {
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(systemErrorText(number), text);
}

// The system's texts here are English (the tests run without a German locale); not one of them
// may stand in a report, "Unknown error" included.
void SystemErrorTextTest::noSystemTextForAnyNumber() {
    for (int number = 1; number < 200; ++number) {
        const QString english = QString::fromLocal8Bit(std::strerror(number));
        const QString text = systemErrorText(number);
        QVERIFY2(!text.contains(english), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Unknown")), qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(SystemErrorTextTest)
#include "tst_system_error_text.moc"
