// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/key_filter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

using namespace tarvik;

// Qt Test pairs each slot ending in _data with the slot of the same name: the _data slot fills a
// table, and the test slot runs once per row, fetching that row's columns.
class KeyFilterTest : public QObject {
    Q_OBJECT

  private slots:
    void typing_data();
    void typing();
    void programSetTextIsNotFiltered();
    void selectAllAndCopyWork();
    void textComingInAtOnce_data();
    void textComingInAtOnce();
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
    // Only digits, A to D, star and hash pass, one by one: "1a2 E3*" keeps 1, 2, 3 and * and gives
    // "123*".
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
    // The limit of four lets "ab c" fit exactly, so every character that setText puts in is kept.
    box.setMaxLength(4);
    DtmfKeyFilter::install(&box);
    box.setText("ab c");
    QCOMPARE(box.text(), QString("ab c"));
    // Editing keys still work on unfiltered text: Backspace takes the last blank, giving "ab ",
    // then Home and Delete take the "a", giving "b ".
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QString("ab "));
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.text(), QString("b "));
}

// Ctrl+A and Ctrl+C type control characters the filter would discard; they only select and
// copy, and a DTMF character typed then replaces the selection.
void KeyFilterTest::selectAllAndCopyWork() {
    QLineEdit box;
    DtmfKeyFilter::install(&box);
    box.setText("1234");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box.selectedText(), QString("1234"));
    // Cleared first, so the next compare can only pass if Ctrl+C itself put the text there.
    QApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("1234"));
    QTest::keyClicks(&box, "7");
    QCOMPARE(box.text(), QString("7"));
}

void KeyFilterTest::textComingInAtOnce_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // after "1", in a box of at most four characters

    // Every way of pasting gets the same three cases. In a box holding "1" with room for three
    // more, "abcdE234567" must be filtered before it is cut to length: filtered first it gives
    // "234" and so "1234", while cutting first would keep "abc" and leave only "1".
    for (const char *way : {"Ctrl+V", "context menu", "middle button", "drop"}) {
        QTest::addRow("%s, mixed", way) << way << "a2 b#"
                                        << "12#";
        QTest::addRow("%s, filtered before the box is full", way) << way << "abcdE234567"
                                                                  << "1234";
        QTest::addRow("%s, nothing passes", way) << way << "x y"
                                                 << "1";
    }
    QTest::newRow("drop, DTMF only") << "drop"
                                     << "*#"
                                     << "1*#";
}

// Pasted or dropped text meets the filter character by character, as if typed.
void KeyFilterTest::textComingInAtOnce() {
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QClipboard *clipboard = QApplication::clipboard();
    // Without a selection clipboard the middle button has nothing to paste, so the row cannot show
    // anything.
    if (way == "middle button" && !clipboard->supportsSelection())
        QSKIP("the system has no selection to paste with the middle button");

    QLineEdit box;
    box.setMaxLength(4);
    DtmfKeyFilter::install(&box);
    box.show();
    // Each expected text starts with this "1", and it leaves room for three more characters.
    box.setText("1");
    clipboard->setText(text,
                       way == "middle button" ? QClipboard::Selection : QClipboard::Clipboard);

    if (way == "Ctrl+V") {
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    } else if (way == "context menu") {
        bool pasted = false;
        // Sending the context menu event does not return while the menu is open, so this timer
        // runs inside the menu's own event loop. It triggers the enabled Paste entry, whose text
        // may carry a shortcut after "&Paste", and then closes the menu.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *action : menu->actions())
                if (action->text().startsWith(QLineEdit::tr("&Paste")) && action->isEnabled()) {
                    action->trigger();
                    pasted = true;
                }
            menu->close();
        });
        const QPoint at(2, 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box.mapToGlobal(at));
        QApplication::sendEvent(&box, &event);
        // Set inside the menu's loop, so this check shows that a Paste entry was found and
        // triggered.
        QVERIFY(pasted);
    } else if (way == "middle button") {
        // Clicked near the right edge, so the selection goes in after the "1".
        QTest::mouseClick(&box, Qt::MiddleButton, {}, QPoint(box.width() - 2, 2));
    } else {
        QMimeData dropped;
        dropped.setText(text);
        // Dropped near the right edge so the text lands after the "1". The enter and move events
        // come first, so that the box takes the drop.
        const QPoint at(box.width() - 2, 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(&box, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(&box, &move);
        QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, {});
        QApplication::sendEvent(&box, &drop);
    }
    QCOMPARE(box.text(), shown);
}

QTEST_MAIN(KeyFilterTest)
#include "tst_key_filter.moc"
