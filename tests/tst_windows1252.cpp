// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/windows1252.h"

#include <QTest>

using namespace tarvik;

class Windows1252Test : public QObject {
    Q_OBJECT

  private slots:
    void encodes_data();
    void encodes();
    void everyByteReadsBackToItself();
    void capitals_data();
    void capitals();
};

void Windows1252Test::encodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << "A:800;" << QByteArray("A:800;");
    QTest::newRow("German") << "ÄÖÜäöüß" << QByteArray("\xc4\xd6\xdc\xe4\xf6\xfc\xdf");
    QTest::newRow("euro and quotes") << "€„“" << QByteArray("\x80\x84\x93");
    QTest::newRow("outside the code page") << "a✓b" << QByteArray("a?b");
    // A character outside the Basic Multilingual Plane takes two QChars in a QString, yet it must
    // still come out as a single '?'.
    QTest::newRow("outside the BMP is one character") << "x😀y" << QByteArray("x?y");
    // An unpaired surrogate is not dropped: it becomes one '?', as any other character the code
    // page lacks.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
}

void Windows1252Test::encodes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toWindows1252(text), bytes);
}

void Windows1252Test::everyByteReadsBackToItself() {
    QByteArray all;
    // Every byte value from 0 to 255 once, in order, so the character at index i came from byte i.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromWindows1252(all);
    QCOMPARE(text.size(), 256);
    // Bytes 0x80 and 0x9F decode to characters above 0xFF, so a plain Latin-1 reading would fail
    // these checks.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x9F), QChar(0x0178));
    // Encoding the decoded text must give back all 256 bytes unchanged.
    QCOMPARE(toWindows1252(text), all);
}

void Windows1252Test::capitals_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("capitals");

    QTest::newRow("ASCII") << "qz7rtm;"
                           << "QZ7RTM;";
    QTest::newRow("umlauts, sharp s kept") << "äöüßßßßß"
                                           << "ÄÖÜßßßßß";
    QTest::newRow("capitals within the code page") << "ÿšžœàþ"
                                                   << "ŸŠŽŒÀÞ";
    // These keep their case because no capital for them exists in the code page.
    QTest::newRow("no capital in the code page") << "µƒ÷"
                                                 << "µƒ÷";
}

// Each character maps to one: a file's text never grows nor shrinks on loading.
void Windows1252Test::capitals() {
    QFETCH(QString, text);
    QFETCH(QString, capitals);
    QCOMPARE(windows1252Capitals(text), capitals);
}

// These checks need no QApplication, so none is created.
QTEST_APPLESS_MAIN(Windows1252Test)
#include "tst_windows1252.moc"
