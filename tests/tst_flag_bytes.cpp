// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/flag_bytes.h"
#include "platform/failure.h"

#include <QTest>

using namespace tarvik;

class FlagBytesTest : public QObject {
    Q_OBJECT

  private slots:
    void decimalToBin_data();
    void decimalToBin();
    void decimalToBinRefusesWhatIsNoByte();
    void everyByteSurvivesBitTextAndBack();
    void bitTextGivesStates_data();
    void bitTextGivesStates();
    void bothBytesNameTheirBoxesByValue();
};

// Always eight characters, highest bit first: 5 gives "00000101" and 170 gives "10101010".
void FlagBytesTest::decimalToBin_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("bits");
    QTest::newRow("0") << 0 << "00000000";
    QTest::newRow("255") << 255 << "11111111";
    QTest::newRow("128") << 128 << "10000000";
    QTest::newRow("1") << 1 << "00000001";
    QTest::newRow("5") << 5 << "00000101";
    QTest::newRow("170") << 170 << "10101010";
}

void FlagBytesTest::decimalToBin() {
    QFETCH(int, value);
    QFETCH(QString, bits);
    QCOMPARE(decimal_to_bin(value), bits);
}

void FlagBytesTest::decimalToBinRefusesWhatIsNoByte() {
    // Each of these values must throw a Failure numbered error::Overflow. QFAIL is reached only
    // when no exception is thrown.
    for (const int value : {-1, 256, 1000}) {
        try {
            decimal_to_bin(value);
            QFAIL(qPrintable(QStringLiteral("%1 gave a bit text").arg(value)));
        } catch (const Failure &failure) {
            QCOMPARE(failure.number(), error::Overflow);
        }
    }
}

// All 256 values must survive the round trip: value to bit text, to box states, and back to the
// value.
void FlagBytesTest::everyByteSurvivesBitTextAndBack() {
    for (int value = 0; value <= 255; ++value)
        QCOMPARE(flagByteValue(bitTextStates(decimal_to_bin(value))), value);
}

// The rows expect only the first eight characters to count, each one set only when it is '1'. For
// "1a1 2\r01", positions 0, 2 and 7 are set: 128 + 32 + 1 = 161.
void FlagBytesTest::bitTextGivesStates_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<int>("value");
    QTest::newRow("four ones, four zeros") << "11110000" << 240;
    QTest::newRow("one character: the box of 128") << "1" << 128;
    QTest::newRow("empty: all clear") << "" << 0;
    QTest::newRow("last position: the box of 1") << "00000001" << 1;
    QTest::newRow("only 1 counts") << "1a1 2\r01" << 128 + 32 + 1;
    QTest::newRow("beyond position 8 ignored") << "000000001111" << 0;
    QTest::newRow("CR LF within eight") << "101\r\n" << 128 + 32;
}

void FlagBytesTest::bitTextGivesStates() {
    QFETCH(QString, bits);
    QFETCH(int, value);
    QCOMPARE(flagByteValue(bitTextStates(bits)), value);
}

// Box names carry the box's value, not its index. Bit 0 of the first byte is "flag1_1" and bit 7
// of the second is "flag2_128", and every box's value is 1 << bit.
void FlagBytesTest::bothBytesNameTheirBoxesByValue() {
    const auto &bytes = flagBytes();
    QCOMPARE(bytes[0].boxName(0), QStringLiteral("flag1_1"));
    QCOMPARE(bytes[1].boxName(7), QStringLiteral("flag2_128"));
    for (const FlagByte &flagByte : bytes)
        for (int bit = 0; bit < 8; ++bit)
            QCOMPARE(flagByte.boxes[bit].value, 1 << bit);
}

QTEST_GUILESS_MAIN(FlagBytesTest)
#include "tst_flag_bytes.moc"
