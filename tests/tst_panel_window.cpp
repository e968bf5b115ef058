// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_panel.h"

#include "panel/command_catalogue.h"
#include "panel/panel_window.h"
#include "platform/failure.h"
#include "platform/testing/recording_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

using tarvik::PanelWindow;

namespace {

// Six code boxes, then the start and send boxes. These are the eight that Code_ausblenden hides
// together, and visibleBoxes reports them in this order.
const QStringList kCodeBoxes = {"Code1", "Code2", "Code3",      "Code4",
                                "Code5", "Code6", "dtmf_start", "codesend"};

using Panel = RecordingPanel;

// Counts the tooltip requests that reach a widget.
struct ToolTipRequests : QObject {
    // The number of ToolTip events that reached the object this filter watches.
    int count = 0;
    // Returning false only counts the event and lets it go on to the watched object unchanged.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::ToolTip)
            ++count;
        return false;
    }
};

} // namespace

// Test class for the panel window's layout, key filtering, controls, buttons and how closing it
// affects the program.
class TestPanelWindow : public QObject {
    Q_OBJECT

  private slots:
    void window();
    void placesInPixels_data();
    void placesInPixels();
    void everyCatalogueButtonSendsItsCode_data();
    void everyCatalogueButtonSendsItsCode();
    void keyFilter_data();
    void keyFilter();
    void hideAndShowCodes();
    void playerReadsAndWritesTheControls();
    void checkBoxValues();
    void settingsRejectValuesTheControlsDoNotTake();
    void parameterAndImportButtons();
    void closingThePanelAloneKeepsTheProgramRunning();
    void programmBeendenEndsTheProgram();
};

void TestPanelWindow::window() {
    Panel panel;
    QCOMPARE(panel.window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(panel.window.windowTitle(),
             QStringLiteral("DTMF-Steuerprogramm für Tarvik V1.6c   Version 0.2"));
    // The drawn area keeps its size below the menu bar; the window holds both and no more.
    QWidget *drawn = panel.child("drawnArea");
    // The drawn area is 769 by 553 pixels, the fixed design size that placesInPixels measures
    // from.
    QCOMPARE(drawn->size(), QSize(769, 553));
    // The drawn area starts right under the menu bar: its top equals the menu bar's preferred
    // height.
    QCOMPARE(drawn->mapTo(&panel.window, QPoint(0, 0)),
             QPoint(0, panel.child("panelMenuBar")->sizeHint().height()));
    // adjustSize lets the window take its layout's size before that size is checked.
    panel.window.adjustSize();
    QCOMPARE(panel.window.size(),
             QSize(769, 553 + panel.child("panelMenuBar")->sizeHint().height()));
    // Equal minimum and maximum sizes keep the operator from resizing the window.
    QCOMPARE(panel.window.minimumSize(), panel.window.maximumSize());
    QVERIFY(!(panel.window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(panel.child<QLabel>("Label5")->text().startsWith("Änderungswünsche bitte an "));
    QCOMPARE(panel.child<QLabel>("Label5")->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(panel.child<QLineEdit>("codesend")->palette().color(QPalette::Base),
             QColor(128, 255, 128));

    // Each function group's frame title, colour, code-box length, tooltip and bold font come from
    // the same functionGroups() entry.
    for (const tarvik::FunctionGroup &group : tarvik::functionGroups()) {
        auto *frame = panel.child<QGroupBox>(group.frameName);
        QCOMPARE(frame->title(), group.caption);
        QCOMPARE(frame->palette().color(QPalette::Window), group.colour);
        auto *code = panel.child<QLineEdit>(group.codeBoxName);
        QCOMPARE(code->maxLength(), 4);
        QCOMPARE(code->toolTip(),
                 QStringLiteral("Code für die Funktionsgruppe %1").arg(group.number));
        QVERIFY(code->font().bold());
    }
    QCOMPARE(panel.child<QLineEdit>("dtmf_start")->maxLength(), 1);
    auto *pause = panel.child<QScrollBar>("pause");
    QCOMPARE(pause->orientation(), Qt::Horizontal);
    // The range is 1 to 10 and a new window starts at 1; loadPanel later sets 5 when the file has
    // no pause.
    QCOMPARE(pause->minimum(), 1);
    QCOMPARE(pause->maximum(), 10);
    QCOMPARE(pause->value(), 1);
    auto *port = panel.child<QComboBox>("Rs232");
    QVERIFY(port->isEditable());
    QCOMPARE(port->currentText(), QStringLiteral("COM1"));
    QCOMPARE(port->itemText(0), QStringLiteral("COM1"));
    QCOMPARE(port->itemText(1), QStringLiteral("COM2"));
    // Enter takes what is typed as the port, without adding it to the list.
    port->lineEdit()->selectAll();
    // The keys replace the selected "COM1" text.
    QTest::keyClicks(port->lineEdit(), "COM3");
    QTest::keyClick(port->lineEdit(), Qt::Key_Return);
    // The list keeps its two entries, so Enter does not insert "COM3".
    QCOMPARE(port->count(), 2);
    QCOMPARE(port->currentText(), QStringLiteral("COM3"));
    QCOMPARE(panel.child<QPushButton>("Command25")->text(), QStringLiteral("Programm beenden"));

    // Shown, it stands centred with the size its layout gave it.
    const QPoint offCentre =
        panel.window.frameGeometry().center() - panel.window.screen()->availableGeometry().center();
    // Up to 2 pixels of total offset is allowed for rounding when the window is centred on the
    // screen.
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

void TestPanelWindow::placesInPixels_data() {
    // Places in twips as drawn, 15 twips a pixel, relative to the window.
    QTest::addColumn<QString>("name");
    // Each rectangle is in twips. The test turns it into pixels by dividing by 15.
    QTest::addColumn<QRect>("twips");
    QTest::newRow("Label3") << "Label3" << QRect(480, 0, 4095, 375);
    QTest::newRow("Frame1") << "Frame1" << QRect(0, 240, 1935, 6735);
    QTest::newRow("Frame6") << "Frame6" << QRect(9600, 240, 1935, 6735);
    QTest::newRow("first button of group 1") << "Command1" << QRect(240, 600, 1455, 495);
    QTest::newRow("lowest button of group 5") << "Command44" << QRect(7920, 6360, 1455, 495);
    // 480 twips make 32 pixels, one fewer than the 495 twips (33 pixels) of the other buttons.
    QTest::newRow("Command19 is lower") << "Command19" << QRect(2160, 3480, 1455, 480);
    QTest::newRow("Code4") << "Code4" << QRect(6120, 6960, 1095, 375);
    QTest::newRow("dtmf_start") << "dtmf_start" << QRect(1560, 7320, 315, 375);
    QTest::newRow("codesend") << "codesend" << QRect(3000, 7320, 1335, 375);
    QTest::newRow("pause") << "pause" << QRect(7440, 7440, 1815, 255);
    QTest::newRow("Rs232") << "Rs232" << QRect(10560, 7440, 855, 315);
    QTest::newRow("Command25") << "Command25" << QRect(10320, 7800, 1215, 495);
}

void TestPanelWindow::placesInPixels() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    Panel panel;
    QWidget *widget = panel.child(name);
    QVERIFY(widget);
    // The position is measured against drawnArea, not the window, so the menu bar height does not
    // count.
    const QRect place(widget->mapTo(panel.child("drawnArea"), QPoint(0, 0)), widget->size());
    // Integer division cuts off: Label3's 4095 by 375 becomes 273 by 25, and pause's height of 255
    // becomes 17.
    QCOMPARE(place, QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
}

void TestPanelWindow::everyCatalogueButtonSendsItsCode_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("tooltip");
    // One row per catalogue command, each named after its button.
    for (const tarvik::CatalogueCommand &command : tarvik::catalogueCommands())
        QTest::newRow(qPrintable(command.buttonName))
            << command.buttonName << command.caption << command.code
            << QStringLiteral("Frame%1").arg(command.group) << command.tooltip;
}

void TestPanelWindow::everyCatalogueButtonSendsItsCode() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, code);
    QFETCH(QString, frame);
    QFETCH(QString, tooltip);
    Panel panel;
    auto *button = panel.child<QPushButton>(name);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->parentWidget()->objectName(), frame);

    // The button's own tooltip, and none where it has none: its frame's never shows over it.
    ToolTipRequests frameRequests;
    // The filter sits on the button's frame, so it counts any tooltip request passed up from the
    // button.
    button->parentWidget()->installEventFilter(&frameRequests);
    // The event asks at point (5, 5) inside the button, with the matching screen position.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers the event at once, so the count can be read on the next line.
    QApplication::sendEvent(button, &help);
    // The button handles the request itself even when it has no tooltip, so the frame's tip never
    // shows over it.
    QCOMPARE(frameRequests.count, 0);
    if (!tooltip.isEmpty())
        QCOMPARE(QToolTip::text(), tooltip);

    // One click sends exactly the command's code and raises no prompt.
    panel.click(name);
    QCOMPARE(panel.sent, QStringList{code});
    QCOMPARE(panel.prompts.log, QStringList());
}

void TestPanelWindow::keyFilter_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    // Only digits, A to D, "*" and "#" get through. Small letters, blanks and other capitals are
    // dropped.
    QTest::newRow("small letter") << "Code1"
                                  << "12"
                                  << "a"
                                  << "12";
    QTest::newRow("blank") << "Code3"
                           << "12"
                           << " "
                           << "12";
    QTest::newRow("no DTMF letter") << "Code6"
                                    << "12"
                                    << "E"
                                    << "12";
    QTest::newRow("DTMF letter") << "Code2"
                                 << "12"
                                 << "A"
                                 << "12A";
    QTest::newRow("digit") << "Code4"
                           << "12"
                           << "7"
                           << "127";
    QTest::newRow("star and hash") << "Code5"
                                   << ""
                                   << "*#"
                                   << "*#";
    // Dropping a, b and c leaves "123D#9", and the four-character maxLength stops "#" and "9",
    // giving "123D".
    QTest::newRow("mixed, cut at four") << "Code1"
                                        << ""
                                        << "1a2b3cD#9"
                                        << "123D";
    // The start box takes one character; "x" is dropped, so "#" fills it.
    QTest::newRow("start character") << "dtmf_start"
                                     << ""
                                     << "x#"
                                     << "#";
}

void TestPanelWindow::keyFilter() {
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    Panel panel;
    auto *edit = panel.child<QLineEdit>(box);
    // setText bypasses the key filter, so "before" may hold anything.
    edit->setText(before);
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), after);
    // Backspace must pass the filter and delete the last character; when "after" is empty,
    // chopped(0) expects no change.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), after.chopped(after.isEmpty() ? 0 : 1));
}

void TestPanelWindow::hideAndShowCodes() {
    Panel panel;
    panel.window.setAccessCode(1, "1234");
    const auto visibleBoxes = [&] {
        QStringList visible;
        for (const QString &name : kCodeBoxes)
            if (panel.child(name)->isVisible())
                visible.append(name);
        return visible;
    };
    QCOMPARE(visibleBoxes(), kCodeBoxes);

    // One click hides all eight boxes and changes the caption; a second click shows them again.
    panel.click("Code_ausblenden");
    QCOMPARE(visibleBoxes(), QStringList());
    QCOMPARE(panel.child<QPushButton>("Code_ausblenden")->text(),
             QStringLiteral("Code einblenden"));
    // The labels beside the boxes stay visible when the boxes are hidden.
    for (const char *label : {"dtmfstartzeichen", "Label4"})
        QVERIFY(panel.child(label)->isVisible());
    // Hidden boxes keep their texts and are still used and written.
    panel.click("Command12");
    QCOMPARE(panel.sent, QStringList{"14"});
    QCOMPARE(panel.window.entries().accessCodes[0], QStringLiteral("1234"));
    // The send box is written while hidden, and the text is still there when the box is shown
    // again.
    panel.window.setSendText("*12344");
    QCOMPARE(panel.window.sendText(), QStringLiteral("*12344"));

    panel.click("Code_ausblenden");
    QCOMPARE(visibleBoxes(), kCodeBoxes);
    QCOMPARE(panel.child<QPushButton>("Code_ausblenden")->text(),
             QStringLiteral("Code ausblenden"));
    QCOMPARE(panel.child<QLineEdit>("codesend")->text(), QStringLiteral("*12344"));
}

void TestPanelWindow::playerReadsAndWritesTheControls() {
    Panel panel;
    // The window seen through PlayerControls, the interface the player reads and writes. It is the
    // same object.
    tarvik::PlayerControls &controls = panel.window;
    panel.window.setStartCharacter("#");
    for (int group = 1; group <= 6; ++group)
        panel.window.setAccessCode(group, QString(4, QChar('0' + group)));
    panel.window.setPortText("COM2");
    panel.window.setPauseValue(7);

    const tarvik::PanelEntries entries = panel.window.entries();
    QCOMPARE(entries.startCharacter, QStringLiteral("#"));
    QCOMPARE(entries.accessCodes[0], QStringLiteral("1111"));
    QCOMPARE(entries.accessCodes[5], QStringLiteral("6666"));
    QCOMPARE(controls.portText(), QStringLiteral("COM2"));
    QCOMPARE(controls.pauseValue(), 7);
    QVERIFY(!controls.pttTicked());
    QVERIFY(!controls.highspeedTicked());

    QTest::mouseClick(panel.child<QCheckBox>("PTT"), Qt::LeftButton);
    QTest::mouseClick(panel.child<QCheckBox>("Highspeed"), Qt::LeftButton);
    QVERIFY(controls.pttTicked());
    QVERIFY(controls.highspeedTicked());
    // Greyed is not ticked.
    panel.window.setPttValue(2);
    panel.window.setHighspeedValue(2);
    QVERIFY(!controls.pttTicked());
    QVERIFY(!controls.highspeedTicked());

    controls.setSendText("#1");
    // The text is checked in the box after a repaint as well as through sendText.
    controls.repaint();
    QCOMPARE(panel.child<QLineEdit>("codesend")->text(), QStringLiteral("#1"));
    QCOMPARE(controls.sendText(), QStringLiteral("#1"));
}

void TestPanelWindow::checkBoxValues() {
    Panel panel;
    auto *ptt = panel.child<QCheckBox>("PTT");
    // The order 1, 2, 0 changes the state at every step, so each comparison sees a fresh setting.
    const std::pair<int, Qt::CheckState> values[] = {
        {1, Qt::Checked}, {2, Qt::PartiallyChecked}, {0, Qt::Unchecked}};
    for (const auto &[value, state] : values) {
        panel.window.setPttValue(value);
        QCOMPARE(ptt->checkState(), state);
        // The settings report the same number that was set, including 2 for greyed.
        QCOMPARE(panel.window.accessCodeSettings().ptt, value);
    }
    // The operator's clicks tick and clear; a greyed box is ticked by a click.
    QTest::mouseClick(ptt, Qt::LeftButton);
    QCOMPARE(ptt->checkState(), Qt::Checked);
    QTest::mouseClick(ptt, Qt::LeftButton);
    QCOMPARE(ptt->checkState(), Qt::Unchecked);
    QTest::mouseClick(ptt, Qt::LeftButton);
    QCOMPARE(ptt->checkState(), Qt::Checked);
    // A click on a greyed box ticks it.
    panel.window.setPttValue(2);
    QTest::mouseClick(ptt, Qt::LeftButton);
    QCOMPARE(ptt->checkState(), Qt::Checked);
}

void TestPanelWindow::settingsRejectValuesTheControlsDoNotTake() {
    Panel panel;
    // Known valid values are set first, so the test can show they survive each refused assignment.
    panel.window.setHighspeedValue(1);
    panel.window.setPttValue(1);
    panel.window.setPauseValue(4);
    // Returns true only for a Failure with InvalidPropertyValue. It returns false when nothing is
    // thrown, and any other exception leaves the lambda.
    const auto rejected = [](const std::function<void()> &assignment) {
        try {
            assignment();
        } catch (const tarvik::Failure &failure) {
            return failure.number() == tarvik::error::InvalidPropertyValue;
        }
        return false;
    };
    QVERIFY(rejected([&] { panel.window.setHighspeedValue(3); }));
    QVERIFY(rejected([&] { panel.window.setHighspeedValue(-1); }));
    QVERIFY(rejected([&] { panel.window.setPttValue(3); }));
    QVERIFY(rejected([&] { panel.window.setPauseValue(0); }));
    QVERIFY(rejected([&] { panel.window.setPauseValue(11); }));
    // A refused value leaves the controls as they were before it.
    QVERIFY(panel.window.highspeedTicked());
    QVERIFY(panel.window.pttTicked());
    QCOMPARE(panel.window.pauseValue(), 4);
    // Both ends of the 1 to 10 range are accepted.
    panel.window.setPauseValue(1);
    panel.window.setPauseValue(10);
    QCOMPARE(panel.window.pauseValue(), 10);
}

void TestPanelWindow::parameterAndImportButtons() {
    Panel panel;
    int opened = 0;
    int imported = 0;
    panel.window.setParameterOpener([&] { ++opened; });
    panel.window.setCodeImporter([&] { ++imported; });
    panel.click("parameter");
    panel.click("parameter");
    // Command62 calls the importer, and neither button sends a code.
    panel.click("Command62");
    QCOMPARE(opened, 2);
    QCOMPARE(imported, 1);
    QCOMPARE(panel.sent, QStringList());
}

void TestPanelWindow::closingThePanelAloneKeepsTheProgramRunning() {
    Panel panel;
    // A second shown window, so that closing the panel does not close the last window.
    QWidget other;
    other.show();
    // Each round: what to close, then the program must still run (exit code 7) or have ended.
    QTimer::singleShot(0, &panel.window, [&] { panel.window.close(); });
    // An exit code of 7 after 100 ms proves the loop still ran after the close.
    QTimer::singleShot(100, &other, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 7);

    // The panel is shown again so that closing the other window leaves the panel as the last one.
    panel.window.show();
    QTimer::singleShot(0, &other, [&] { other.close(); });
    QTimer::singleShot(100, &panel.window, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 7);

    // The panel as the last window: closing it ends the program.
    QTimer::singleShot(0, &panel.window, [&] { panel.window.close(); });
    // A guard: if the program does not end within 5 seconds, exec returns 1 and the comparison
    // with 0 fails.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

namespace {

// A window that will not be closed, as a window in the middle of a wait might.
class StubbornWindow : public QWidget {
  protected:
    // Ignoring the event keeps the window open when it is asked to close.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

void TestPanelWindow::programmBeendenEndsTheProgram() {
    Panel panel;
    QWidget parameterWindow;
    parameterWindow.show();
    // The click is posted to the event loop, because ending the program needs a running loop to
    // leave.
    QTimer::singleShot(0, &panel.window, [&] { panel.click("Command25"); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Command25 closes the panel and every other window, the plain parameter window included.
    QVERIFY(!panel.window.isVisible());
    QVERIFY(!parameterWindow.isVisible());

    // A window that refuses to close. The exit code 0 below shows Command25 ends the program even
    // then.
    StubbornWindow stubborn;
    stubborn.show();
    panel.window.show();
    QTimer::singleShot(0, &panel.window, [&] { panel.click("Command25"); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

// Supplies main() for this test class.
QTEST_MAIN(TestPanelWindow)
#include "tst_panel_window.moc"
