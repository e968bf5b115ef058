// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numbers.h"
#include "platform/failure.h"

#include <QTest>

using namespace tarvik;

class NumbersTest : public QObject {
    Q_OBJECT

  private slots:
    void leadingNumber_data();
    void leadingNumber();
    void leadingNumberWithinRange();
    void numberTest_data();
    void numberTest();
    void shortestDecimal_data();
    void shortestDecimal();
    void roundsHalfToEven_data();
    void roundsHalfToEven();
    void roundingOutOfRangeIsOverflow();
};

// The rows show a number read from the start of the text. Blanks, tabs and LF are skipped even
// between digits (" \t1 2\n3x" gives 123), but CR ends the number. A second point, a comma or an E
// without digits ends it too. A text with no number, a lone sign and a value beyond the double
// range all give 0.
void NumbersTest::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << "800" << 800.0;
    QTest::newRow("ends at semicolon") << "800;" << 800.0;
    QTest::newRow("ends at CR") << "800\r\nB=80" << 800.0;
    QTest::newRow("ends at equals") << "12=3" << 12.0;
    QTest::newRow("leading zero") << "0800;" << 800.0;
    QTest::newRow("blanks, tabs, LF skipped anywhere") << " \t1 2\n3x" << 123.0;
    QTest::newRow("sign") << "-1" << -1.0;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("fraction") << "1.5" << 1.5;
    QTest::newRow("fraction without integer part") << ".5" << 0.5;
    QTest::newRow("second point ends it") << "1.5.3" << 1.5;
    QTest::newRow("exponent") << "1E3" << 1000.0;
    QTest::newRow("E without digits is no exponent") << "6000E=1" << 6000.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("comma is no separator") << "1,5" << 1.0;
    QTest::newRow("beyond any number") << "1e309" << 0.0;
}

void NumbersTest::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(tarvik::leadingNumber(text), value);
}

// A value that must be a number: a text without one is 0, one beyond what a number holds is none.
void NumbersTest::leadingNumberWithinRange() {
    using tarvik::leadingNumberWithinRange;
    // Unlike leadingNumber, overflow of either sign and underflow such as 1e-400 give no value,
    // while a text without digits still gives 0.
    QCOMPARE(leadingNumberWithinRange("1e308;"), std::optional<double>(1e308));
    QCOMPARE(leadingNumberWithinRange("abc"), std::optional<double>(0.0));
    QCOMPARE(leadingNumberWithinRange("1e309"), std::nullopt);
    QCOMPARE(leadingNumberWithinRange("-1e309"), std::nullopt);
    QCOMPARE(leadingNumberWithinRange("1e-400"), std::nullopt);
}

// Here the whole text must be one number, with only blanks allowed around it. An inner blank, a
// trailing letter, a lone point or a tab (which leadingNumber would skip) make it no number.
void NumbersTest::numberTest_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << "600" << true << 600.0;
    QTest::newRow("blanks around") << " 21 " << true << 21.0;
    QTest::newRow("negative") << "-1" << true << -1.0;
    QTest::newRow("fraction") << "20.5" << true << 20.5;
    QTest::newRow("exponent") << "2e1" << true << 20.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing letter") << "600x" << false << 0.0;
    QTest::newRow("inner blank") << "6 00" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("tab is no blank") << "\t5" << false << 0.0;
}

void NumbersTest::numberTest() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    QCOMPARE(tarvik::isNumber(text), isNumber);
    // wholeNumber is dereferenced only for rows that isNumber accepts.
    if (isNumber)
        QCOMPARE(*wholeNumber(text), value);
}

// The rows expect plain digits with no exponent even for 1e15 and -1e17, and negative zero written
// as "0". The literal of twenty nines is stored as the nearest double, 1e20, so it prints as 1
// followed by 20 zeros. The product 0.07 * 10 is not exactly 0.7 in binary, yet it must print as
// "0.7".
void NumbersTest::shortestDecimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 800.0 << "800";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -12.0 << "-12";
    QTest::newRow("fraction keeps its point") << 1.5 << "1.5";
    QTest::newRow("large whole") << 16000000.0 << "16000000";
    QTest::newRow("10^15, digits only") << 1e15 << "1000000000000000";
    QTest::newRow("20 nines, as the double holds them")
        << 99999999999999999999.0 << "100000000000000000000";
    QTest::newRow("negative 10^17") << -1e17 << "-100000000000000000";
    QTest::newRow("binary fraction error hidden") << 0.07 * 10 << "0.7";
    QTest::newRow("small fraction") << 0.000125 << "0.000125";
}

void NumbersTest::shortestDecimal() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(tarvik::shortestDecimal(value), text);
}

// Ties go to the even neighbour: 0.5 gives 0, 2.5 gives 2, 1.5 gives 2 and -1.5 gives -2. Anything
// off the tie rounds to the nearest whole number (2.6 gives 3).
void NumbersTest::roundsHalfToEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");

    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("2.6") << 2.6 << 3;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("240") << 240.0 << 240;
}

void NumbersTest::roundsHalfToEven() {
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

// 1e12 lies far outside the int range the rounded values are compared in. Rounding it must throw a
// Failure numbered Overflow, and returning a value at all fails the test.
void NumbersTest::roundingOutOfRangeIsOverflow() {
    try {
        roundHalfEven(1e12);
        QFAIL("no overflow");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), error::Overflow);
    }
}

QTEST_APPLESS_MAIN(NumbersTest)
#include "tst_numbers.moc"
