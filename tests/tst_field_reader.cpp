// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/field_reader.h"
#include "common/line_writer.h"
#include "platform/failure.h"

#include <QTest>

using namespace tarvik;

class FieldReaderTest : public QObject {
    Q_OBJECT

  private slots:
    void readsFields_data();
    void readsFields();
    void readingPastTheEndIsError62();
    void readsWholeNumbers_data();
    void readsWholeNumbers();
    void writerWritesLinesAsTheyAre();
    void textsSurviveTheRoundTrip_data();
    void textsSurviveTheRoundTrip();
};

void FieldReaderTest::readsFields_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("fields");

    // Lines end in CR LF, and each line is one field unless a comma inside it ends a field sooner.
    QTest::newRow("lines") << QByteArray("*\r\n6272\r\n") << QStringList{"*", "6272"};
    QTest::newRow("comma ends a field")
        << QByteArray("K:1,5791;\r\n") << QStringList{"K:1", "5791;"};
    QTest::newRow("leading blanks skipped, trailing kept")
        << QByteArray("   Output 1 \r\n") << QStringList{"Output 1 "};
    QTest::newRow("blank after comma skipped") << QByteArray("a, b\r\n") << QStringList{"a", "b"};
    QTest::newRow("empty line is an empty field")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("nothing between commas") << QByteArray("a,,b") << QStringList{"a", "", "b"};
    QTest::newRow("quoted field keeps commas and blanks")
        << QByteArray("\" Out, put\"\r\nx\r\n") << QStringList{" Out, put", "x"};
    // Inside quotes, a doubled quote reads as one quote character.
    QTest::newRow("doubled quote inside quotes")
        << QByteArray("\"\"\"a\"\r\n") << QStringList{"\"a"};
    // Whatever follows a closing quote up to the next comma is discarded.
    QTest::newRow("text after closing quote dropped")
        << QByteArray("\"ab\"cd,e\r\n") << QStringList{"ab", "e"};
    QTest::newRow("unterminated quote runs to the end")
        << QByteArray("\"ab,c") << QStringList{"ab,c"};
    QTest::newRow("last line without CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("lone LF ends a line too") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    // Only LF ends a line; a CR that is not followed by LF stays in the field's text.
    QTest::newRow("lone CR belongs to the field") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
    // Once the comma is consumed nothing is left, so atEnd is already true and no empty field
    // follows, unlike "a,,b".
    QTest::newRow("trailing comma consumes the rest") << QByteArray("a,") << QStringList{"a"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{""};
    // Bytes are decoded as Windows-1252: 0xDF is ß and 0x80 is €.
    QTest::newRow("Windows-1252") << QByteArray("Schlu\xdf\x80\r\n") << QStringList{"Schluß€"};
}

void FieldReaderTest::readsFields() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, fields);

    FieldReader reader(file);
    QStringList read;
    // Reading continues only while atEnd is false; one more readText would throw, as the next test
    // shows.
    while (!reader.atEnd())
        read.append(reader.readText());
    QCOMPARE(read, fields);
}

void FieldReaderTest::readingPastTheEndIsError62() {
    FieldReader reader("a\r\n");
    QCOMPARE(reader.readText(), QString("a"));
    QVERIFY(reader.atEnd());
    try {
        reader.readText();
        QFAIL("reading past the end did not fail");
    } catch (const Failure &failure) {
        // The number is InputPastEnd, which an ErrorTrap reports as 62.
        QCOMPARE(failure.number(), error::InputPastEnd);
    }
}

void FieldReaderTest::readsWholeNumbers_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("number");

    QTest::newRow("digits") << QByteArray("1\r\n") << 1;
    QTest::newRow("blanks around") << QByteArray("  2 \r\n") << 2;
    // Numbers are rounded half to even, so 2.5 gives 2. A field without digits, such as "ja",
    // gives 0 instead of failing.
    QTest::newRow("half rounds to even") << QByteArray("2.5\r\n") << 2;
    QTest::newRow("letters") << QByteArray("ja\r\n") << 0;
}

void FieldReaderTest::readsWholeNumbers() {
    QFETCH(QByteArray, file);
    QFETCH(int, number);
    FieldReader reader(file);
    QCOMPARE(reader.readWholeNumber(), number);
}

void FieldReaderTest::writerWritesLinesAsTheyAre() {
    LineWriter writer;
    writer.writeText("*");
    writer.writeText("");
    writer.writeNumber(10);
    writer.writeLine("K:1,5791;");
    // ✓ has no Windows-1252 byte and is written as '?'. writeLine puts its comma out unquoted, so
    // reading it back gives two fields.
    writer.writeText("Schluß-Call €✓");
    QCOMPARE(writer.bytes(), QByteArray("*\r\n\r\n10\r\nK:1,5791;\r\nSchlu\xdf-Call \x80?\r\n"));
}

void FieldReaderTest::textsSurviveTheRoundTrip_data() {
    QTest::addColumn<QStringList>("texts");

    // For the round trip to work, texts with commas, leading or trailing blanks or quotes must be
    // written quoted. Otherwise the reader would split at the comma or drop leading blanks.
    QTest::newRow("plain") << QStringList{"Output 1ein", "Output 1aus"};
    QTest::newRow("comma") << QStringList{"Relais, links", "next"};
    QTest::newRow("leading blanks") << QStringList{"    Output 1 1Sekunde ein.", "x"};
    QTest::newRow("trailing blanks") << QStringList{"ende  ", "x"};
    QTest::newRow("quotes") << QStringList{"\"zitat\" und so", "a \"b\" c", "\""};
    // An empty text is written as an empty line and read back as an empty field.
    QTest::newRow("empty entries") << QStringList{"", "", "x"};
}

void FieldReaderTest::textsSurviveTheRoundTrip() {
    QFETCH(QStringList, texts);

    LineWriter writer;
    for (const QString &text : texts)
        writer.writeText(text);
    FieldReader reader(writer.bytes());
    QStringList read;
    while (!reader.atEnd())
        read.append(reader.readText());
    QCOMPARE(read, texts);
}

QTEST_APPLESS_MAIN(FieldReaderTest)
#include "tst_field_reader.moc"
