#include "common/key_filter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace tarvik;

class KeyFilterTest : public QObject {
    Q_OBJECT

  private slots:
    void typing_data();
    void typing();
    void programSetTextIsNotFiltered();
};

void KeyFilterTest::typing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("digits") << "0123456789"
                            << "0123456789";
    QTest::newRow("capitals A to D") << "ABCD"
                                     << "ABCD";
    QTest::newRow("star and hash") << "*#"
                                   << "*#";
    QTest::newRow("small letters") << "abcd"
                                   << "";
    QTest::newRow("other capitals") << "EZ"
                                    << "";
    QTest::newRow("blank and punctuation") << " ,;-"
                                           << "";
    QTest::newRow("umlaut") << "Ä"
                            << "";
    QTest::newRow("mixed") << "1a2 E3*"
                           << "123*";
}

void KeyFilterTest::typing() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QLineEdit box;
    DtmfKeyFilter::install(&box);
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.text(), shown);
}

void KeyFilterTest::programSetTextIsNotFiltered() {
    QLineEdit box;
    box.setMaxLength(4);
    DtmfKeyFilter::install(&box);
    box.setText("ab c");
    QCOMPARE(box.text(), QString("ab c"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QString("ab "));
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.text(), QString("b "));
}

QTEST_MAIN(KeyFilterTest)
#include "tst_key_filter.moc"
