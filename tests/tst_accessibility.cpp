// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/command_catalogue.h"
#include "parameters/controller_link.h"
#include "parameters/parameter_window.h"
#include "platform/qt_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "recording_panel.h"
#include "working_folder.h"

#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

using tarvik::ParameterWindow;
using tarvik::testing::RecordingPrompts;
using tarvik::testing::RecordingSerialPort;

namespace {

// A scripted port that lets the test look at the window before each wait for input.
class WatchedPort : public RecordingSerialPort {
  public:
    // Runs the test's hook before the recording port's own wait, so the window can be inspected
    // between two pieces of scripted input.
    bool waitForInput(int timeoutMs) override {
        if (beforeWait)
            beforeWait();
        return RecordingSerialPort::waitForInput(timeoutMs);
    }
    // Empty by default, and then waits behave as in the recording port.
    std::function<void()> beforeWait;
};

// The panel or the parameter window, shown and active as the operator has it.
struct Windows {
    RecordingPanel panel;
    RecordingPrompts prompts;
    // The raw pointer stays with the test for scripting input. Ownership passes to the parameter
    // window on the next line, which needs the port to be declared first.
    WatchedPort *port = new WatchedPort;
    ParameterWindow parameters{prompts, std::unique_ptr<tarvik::SerialPort>(port)};

    QWidget &window(const QString &which) {
        // The cast gives both arms of the conditional the type QWidget&. Any name other than
        // "panel" selects the parameter window.
        return which == u"panel" ? static_cast<QWidget &>(panel.window) : parameters;
    }
    // Returns false if the window did not become active within QTest's wait, so callers wrap it in
    // QVERIFY.
    bool open(const QString &which) {
        QWidget &shown = window(which);
        shown.show();
        shown.activateWindow();
        return QTest::qWaitForWindowActive(&shown);
    }
};

QAccessibleInterface *accessible(QObject *object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The roles counted as controls a screen reader offers for action. Other roles are treated as
// containers to search through.
bool isInteractive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::ScrollBar:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

// Every control a screen reader offers the operator to act on, with what it says of it. The
// parts of a control (a text box's own scroll bars) belong to it; those of a combo box are
// offered on their own, its entry field and its list.
void collectControls(QAccessibleInterface *node, QList<QAccessibleInterface *> &controls) {
    // Null and invisible children are skipped. Interactive children are collected, and only
    // containers and combo boxes are descended into. Example: a plain-text edit is one control and
    // its scroll bars are not counted, while a combo box counts itself, its entry field and its
    // list (the list only while visible).
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        const bool interactive = isInteractive(child->role());
        if (interactive)
            controls.append(child);
        if (!interactive || child->role() == QAccessible::ComboBox)
            collectControls(child, controls);
    }
}

// Class name, object name and numeric role, so a failure message shows which control lacks a name.
QString describe(QAccessibleInterface *control) {
    const QObject *object = control->object();
    return QStringLiteral("%1 %2 (role %3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QString(),
             object ? object->objectName() : QString())
        .arg(control->role());
}

QString wholeText(QWidget *widget) {
    QAccessibleTextInterface *text = accessible(widget)->textInterface();
    // "no text" comes back when the control has no text interface, so the comparison fails with a
    // readable value instead of crashing.
    return text ? text->text(0, text->characterCount()) : QStringLiteral("no text");
}

QStringList tabOrder(QWidget *first) {
    first->setFocus(Qt::TabFocusReason);
    QStringList names;
    // At most 200 steps, so a focus chain that never returns to the first widget still ends. The
    // walk also stops when no widget has focus.
    for (int i = 0; i < 200; ++i) {
        QWidget *focused = QApplication::focusWidget();
        // The check is skipped in the first step, because the starting widget itself has focus
        // then and must be recorded.
        if (!focused || (i > 0 && focused == first))
            break;
        names.append(focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

  private slots:
    void everyControlHasAName_data();
    void everyControlHasAName();
    void namesAndDescriptions_data();
    void namesAndDescriptions();
    void labelsNameTheirBoxes();
    void renamedOutputButtonIsSpokenClean();
    void panelTabOrder();
    void parameterWindowTabOrder();
    void buttonsPressWithSpaceAndEnter();
    void pauseBarMovesWithArrowKeysAndShowsItsFocus();
    void menuKeyRelabelsAnOutputButton();
    void sequenceAndReplyAreReadableAsText();
    void messageBoxTakesTheFocusAndGivesItBack();
};

void AccessibilityTest::everyControlHasAName_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("controls"); // how many a screen reader offers
    // 62 catalogue and 5 line buttons, 6 codes, start, SendeCode, Highspeed, pause, PTT and
    // the port's box and entry field (its list only while it is open).
    QTest::newRow("panel") << "panel" << 80;
    // 30 boxes, the port's box and entry field, receive, 16 flags, 7 buttons.
    QTest::newRow("parameter window") << "parameters" << 56;
}

// The window is shown and active first, so visibility in the accessibility tree matches what the
// operator sees.
void AccessibilityTest::everyControlHasAName() {
    QFETCH(QString, window);
    QFETCH(int, controls);
    Windows windows;
    QVERIFY(windows.open(window));
    QList<QAccessibleInterface *> found;
    collectControls(accessible(&windows.window(window)), found);
    QStringList nameless;
    for (QAccessibleInterface *control : found)
        if (control->text(QAccessible::Name).trimmed().isEmpty())
            nameless.append(describe(control));
    // All nameless controls are reported together before the count is compared, so one run lists
    // every missing name.
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u'\n')));
    QCOMPARE(found.size(), controls);
}

void AccessibilityTest::namesAndDescriptions_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    // The names are the text a screen reader speaks: padding and runs of blanks in a caption do
    // not reach it. An empty description means the control must have none.
    QTest::newRow("padded caption") << "panel"
                                    << "Command11"
                                    << "Output 1 1Sekunde ein."
                                    << "Output1 für 1 Sekunde auf Masse schalten";
    QTest::newRow("runs of blanks") << "panel"
                                    << "Command57"
                                    << "DTMF-ausw. aus"
                                    << "Die DTMF-Auswertung wird eingeschaltet";
    QTest::newRow("access code by its group") << "panel"
                                              << "Code1"
                                              << "Funktionsgruppe 1"
                                              << "Code für die Funktionsgruppe 1";
    QTest::newRow("access code of a timer group") << "panel"
                                                  << "Code5"
                                                  << "Senderhaltezeit [Sek]"
                                                  << "Code für die Funktionsgruppe 5";
    QTest::newRow("start character") << "panel"
                                     << "dtmf_start"
                                     << "DTMF-Startzeichen"
                                     << "Hier bitte das DTMF-Startzeichen eingeben";
    QTest::newRow("sequence") << "panel"
                              << "codesend"
                              << "SendeCode"
                              << "Dieser code wird gesendet";
    QTest::newRow("pause bar") << "panel"
                               << "pause"
                               << "Pausenlänge"
                               << "Pausenlänge zwischen den DTMF-Tönen, von 1 kurz bis 10 lang";
    QTest::newRow("Highspeed") << "panel"
                               << "Highspeed"
                               << "Highspeed-DTMF"
                               << "Wenn angeklickt, DTMF-Töne mit 100ms-Länge werden gesendet";
    QTest::newRow("tone pitch with unit") << "parameters"
                                          << "PA"
                                          << "Tonhöhe"
                                          << "Hz";
    QTest::newRow("timer in tenths") << "parameters"
                                     << "PQ"
                                     << "Timer sqhold"
                                     << "0.1Sek";
    QTest::newRow("no unit") << "parameters"
                             << "PK3"
                             << "DTMF K3"
                             << "";
    QTest::newRow("greyed flag byte") << "parameters"
                                      << "PX"
                                      << "Flagbyte 1"
                                      << "";
    QTest::newRow("hyphen break") << "parameters"
                                  << "Command5"
                                  << "Versionsabfrage"
                                  << "Der Softwarestand von Tarvik wird abgefragt";
    QTest::newRow("flag box as it reads") << "parameters"
                                          << "flag2_1"
                                          << "Tonruf nicht muten (1 = muten)"
                                          << "";
    QTest::newRow("file name") << "parameters"
                               << "dateiname"
                               << "Name der Parameterdatei"
                               << "Ordner + Dateiname der Parameterdatei";
    QTest::newRow("reply") << "parameters"
                           << "receive"
                           << "Antwort von Tarvik"
                           << "";
}

void AccessibilityTest::namesAndDescriptions() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    // The windows are not opened here: names and descriptions are read from the widgets whether
    // shown or not.
    Windows windows;
    auto *widget = windows.window(window).findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(accessible(widget)->text(QAccessible::Name), name);
    QCOMPARE(accessible(widget)->text(QAccessible::Description), description);
}

// The relation, not just the text: a screen reader finds the label of a box and the box of
// a label. The port choices' entry fields are named as well.
void AccessibilityTest::labelsNameTheirBoxes() {
    Windows windows;
    const QList<std::pair<QWidget *, QString>> labelled{
        {windows.parameters.box("A"), "Tonhöhe"},
        {windows.parameters.controls().dateiname, "Name der Parameterdatei"},
        {windows.parameters.controls().schnittstelle, "COM-Schnittstelle"},
        {windows.panel.child("dtmf_start"), "DTMF-Startzeichen"},
        {windows.panel.child("codesend"), "SendeCode"},
        {windows.panel.child("pause"), "Pausenlänge kurz"},
    };
    // Each box must have exactly one label relation. The label's own text may differ from the
    // box's name: the pause bar is named "Pausenlänge" but its label reads "Pausenlänge kurz".
    for (const auto &[box, caption] : labelled) {
        const auto labels = accessible(box)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), caption);
    }
    // An editable combo box's entry field is a separate accessible control. It must carry the port
    // caption as its own name.
    for (QComboBox *port :
         {windows.parameters.controls().schnittstelle, windows.panel.child<QComboBox>("Rs232")})
        QCOMPARE(accessible(port->lineEdit())->text(QAccessible::Name),
                 QStringLiteral("COM-Schnittstelle"));
}

void AccessibilityTest::renamedOutputButtonIsSpokenClean() {
    Windows windows;
    // The button shows the caption unchanged, blanks and all. Its accessible name trims the ends
    // and folds runs of blanks into one.
    windows.panel.window.setOutputCaption(0, "   Relais    ein ");
    QCOMPARE(windows.panel.button("Command1")->text(), QStringLiteral("   Relais    ein "));
    QCOMPARE(accessible(windows.panel.button("Command1"))->text(QAccessible::Name),
             QStringLiteral("Relais ein"));
}

void AccessibilityTest::panelTabOrder() {
    Windows windows;
    QVERIFY(windows.open("panel"));
    QStringList expected;
    // The panel's order goes group by group: that group's catalogue buttons in catalogue order,
    // then its code box. The fixed controls and buttons follow after all the groups.
    for (const tarvik::FunctionGroup &group : tarvik::functionGroups()) {
        for (const tarvik::CatalogueCommand &command : tarvik::catalogueCommands())
            if (command.group == group.number)
                expected.append(command.buttonName);
        expected.append(group.codeBoxName);
    }
    expected << "dtmf_start"
             << "codesend"
             << "Highspeed"
             << "pause"
             << "PTT"
             << "Rs232"
             << "Command62"
             << "parameter"
             << "Code_ausblenden"
             << "Command56"
             << "Command25";
    QCOMPARE(tabOrder(windows.panel.button("Command1")), expected);
}

// Down the left column, down the middle one (the greyed boxes are passed by), the flag
// frames, the file name, the buttons left to right. The checked boxes let Tab pass with
// their default values.
void AccessibilityTest::parameterWindowTabOrder() {
    Windows windows;
    QVERIFY(windows.open("parameters"));
    QStringList expected{"PA",     "PB",  "PC",  "PD",  "PE",  "PF",  "PG",  "PH",  "PI",
                         "PJ",     "PK1", "PK2", "PK3", "PK4", "PK5", "PK6", "PM",  "PN",
                         "PO",     "PQ",  "PP",  "PR",  "PT",  "PU",  "PW",  "PP1", "schnittstelle",
                         "receive"};
    // Doubling from 1 to 128 gives eight flags per byte: flag1_1, flag1_2 … flag1_128, then
    // flag2_1 … flag2_128, sixteen in all.
    for (int byte : {1, 2})
        for (int value = 1; value <= 128; value *= 2)
            expected.append(QStringLiteral("flag%1_%2").arg(byte).arg(value));
    expected << "dateiname"
             << "Datei_lesen"
             << "Daten_aus_Tarvik"
             << "Daten_in_Datei_speichern"
             << "Daten_in_Tarvik_speichern"
             << "Command5"
             << "Command7"
             << "Command8";
    QCOMPARE(tabOrder(windows.parameters.box("A")), expected);
    // Tabbing through every box with its default value must not raise a prompt.
    QVERIFY(windows.prompts.log.isEmpty());
}

void AccessibilityTest::buttonsPressWithSpaceAndEnter() {
    Windows windows;
    QVERIFY(windows.open("panel"));
    // Command12 sends "14" when pressed. Space, Return and keypad Enter must each press it once.
    // The send may happen later, hence the retrying compare.
    QPushButton *command = windows.panel.button("Command12");
    command->setFocus(Qt::TabFocusReason);
    QTest::keyClick(command, Qt::Key_Space);
    QTest::keyClick(command, Qt::Key_Return);
    QTest::keyClick(command, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(windows.panel.sent, (QStringList{"14", "14", "14"}));
    // Only a plain Enter presses: Ctrl+Return is left to the window.
    QTest::keyClick(command, Qt::Key_Return, Qt::ControlModifier);
    // A fixed wait, since nothing is expected to happen; a late fourth send would still be seen by
    // the count.
    QTest::qWait(300);
    QCOMPARE(windows.panel.sent.size(), 3);

    QVERIFY(windows.open("parameters"));
    // Return on the focused Command8 button of the parameter window must hide that window.
    QPushButton *ende = windows.parameters.buttons().Command8;
    ende->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ende, Qt::Key_Return);
    QTRY_VERIFY(!windows.parameters.isVisible());
}

void AccessibilityTest::pauseBarMovesWithArrowKeysAndShowsItsFocus() {
    Windows windows;
    QVERIFY(windows.open("panel"));
    auto *pause = windows.panel.child<QScrollBar>("pause");
    // Starting from 5, two steps right and one left must land on 6, so each arrow key moves the
    // bar by one.
    windows.panel.window.setPauseValue(5);
    const auto frameShown = [&] {
        auto *frame = windows.panel.window.findChild<QFocusFrame *>();
        return frame && frame->isVisible() && frame->widget() == pause;
    };
    QVERIFY(!frameShown());
    QWidget *highspeed = windows.panel.child("Highspeed");
    highspeed->setFocus(Qt::TabFocusReason);
    // Tab from Highspeed reaches the pause bar, as in the panel's tab order. The focus frame must
    // appear only while the bar has focus.
    QTest::keyClick(highspeed, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pause);
    QVERIFY(frameShown());
    QTest::keyClick(pause, Qt::Key_Right);
    QTest::keyClick(pause, Qt::Key_Right);
    QTest::keyClick(pause, Qt::Key_Left);
    QCOMPARE(windows.panel.window.pauseValue(), 6);
    QTest::keyClick(pause, Qt::Key_Tab);
    QVERIFY(!frameShown());
}

// The keyboard's way to what the right mouse button does on an output button.
void AccessibilityTest::menuKeyRelabelsAnOutputButton() {
    // The working folder catches the Button.txt that relabelling writes.
    WorkingFolder folder;
    Windows windows;
    QVERIFY(windows.open("panel"));
    QPushButton *output = windows.panel.button("Command12");
    output->setFocus(Qt::TabFocusReason);
    windows.panel.prompts.inputAnswers.enqueue("Relais Nord");
    // What the desktop's platform makes of the Menu key (the offscreen one makes nothing).
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              output->mapToGlobal(QPoint(5, 5)));
    // The event is sent straight to the button. One input prompt takes the queued answer, the
    // caption changes, and the new caption is saved to Button.txt.
    QApplication::sendEvent(output, &menuKey);
    QCOMPARE(output->text(), QStringLiteral("Relais Nord"));
    QCOMPARE(windows.panel.prompts.log.size(), 1);
    QVERIFY(folder.read("Button.txt").contains("Relais Nord"));
}

// What the player writes into SendeCode and the reply in the receive box while it still
// arrives are there for a screen reader as text. The receive box is reached with Tab.
void AccessibilityTest::sequenceAndReplyAreReadableAsText() {
    Windows windows;
    windows.panel.window.setSendText("*6");
    QCOMPARE(wholeText(windows.panel.child("codesend")), QStringLiteral("*6"));

    QPlainTextEdit *receive = windows.parameters.controls().receive;
    QVERIFY(receive->focusPolicy() & Qt::TabFocus);
    QStringList readable; // the receive box's text before each further wait for input
    // Records the receive box's text before each further wait for input. Entry 0 comes before any
    // line has arrived. Entry 1 comes after "A=800\r\n" and shows "A=800\n", without the carriage
    // return. value() returns an empty string for a wait that never happened, so the compare fails
    // rather than reading out of range.
    windows.port->beforeWait = [&] { readable.append(wholeText(receive)); };
    windows.port->input.enqueue("A=800\r\n");
    windows.port->input.enqueue("B=80\r\n");
    windows.port->input.enqueue("OK\r\n");
    windows.parameters.link().readParameters();
    QCOMPARE(readable.value(1), QStringLiteral("A=800\n"));
    QCOMPARE(readable.value(2), QStringLiteral("A=800\nB=80\n"));
}

// The real message box: it takes the focus, its OK button is pressed with the keyboard, and
// the focus goes back to the control that had it.
void AccessibilityTest::messageBoxTakesTheFocusAndGivesItBack() {
    Windows windows;
    QVERIFY(windows.open("parameters"));
    QLineEdit *box = windows.parameters.box("T");
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    // Looks for the box until it shows, then presses the button that has the focus.
    QString focusedInBox;
    // Polls every 20 ms until a modal message box is active and the focus widget lies inside it.
    // It then records that widget and presses Space on it. The expected "QPushButton" is the class
    // name alone, because the button has an empty object name.
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QWidget *focused = QApplication::focusWidget();
        if (!message || !focused || focused->window() != message)
            return;
        look.stop();
        focusedInBox = focused->objectName() + focused->metaObject()->className();
        QTest::keyClick(focused, Qt::Key_Space);
    });
    look.start(20);
    // Closes a message box still open after ten seconds, so a run where the look never finds the
    // focus inside the box ends instead of waiting.
    QTimer::singleShot(10s, [] {
        if (auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            message->done(0);
    });
    tarvik::QtPrompts prompts;
    prompts.information("Daten wurden im EEProm gespeichert!");
    QCOMPARE(focusedInBox, QStringLiteral("QPushButton"));
    // Once the box is closed, focus must come back to box T and the parameter window must be
    // active again.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QVERIFY(QApplication::activeWindow() == &windows.parameters);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
