// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_window.h"
#include "parameters/parameter_window_opener.h"
#include "platform/testing/recording_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
// Mouse input as the platform delivers it: to the window first, which picks the widget.
#define QTEST_QPA_MOUSE_HANDLING
#include <QScreen>
#include <QTest>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;

namespace {

// Tests the parameter window and its opener. It covers control names, labels, tooltips and
// colours. It checks that leaving a failing box, by key, click or focus set by the program, shows
// one message and keeps or returns the focus. It covers the flag boxes and their byte values, the
// cutting of text set by the program, the typing filter of two boxes, and how the opener creates,
// restores and titles the window. Shown gives each test an active window whose prompts are
// recorded, and FocusTakingPrompts imitates a message box that takes the focus. Mice are driven
// through the window, so refused clicks pass through the window's own handling.
const QString kPaMessage = QStringLiteral("Bitte geben Sie eine Zahl im Bereich von 600-1600 ein.");

QString critical(const QString &text) {
    // Matches a recorded entry in the form icon|title|text, with the window's title "TARVIK16".
    return QStringLiteral("critical|TARVIK16|") + text;
}

QWidget *focused() {
    // This is the application-wide focus widget, which may belong to another top-level window.
    return QApplication::focusWidget();
}

// A window of its own, shown and active, as the operator has it after opening.
struct Shown {
    RecordingPrompts prompts;
    // Declared after prompts, so the prompts exist before the window is built and are destroyed
    // only after it.
    ParameterWindow window{prompts};

    bool open() {
        window.show();
        window.activateWindow();
        // The focus tests depend on the window being active; this returns false if it never
        // becomes so.
        return QTest::qWaitForWindowActive(&window);
    }
    // Puts a value into a checked box by program, then gives the box the focus.
    void enter(const QString &key, const QString &text) {
        // A program-set value triggers no check. Giving the box the focus afterwards means the
        // next move out of it is checked.
        window.setText(key, text);
        window.box(key)->setFocus();
    }
    // byte is 1 or 2, and value is one of the powers of two from 1 to 128.
    QCheckBox *flag(int byte, int value) const { return window.flagBox(byte, value); }
};

// Like the real message box: a window of its own takes the focus while the message shows.
class FocusTakingPrompts : public RecordingPrompts {
  public:
    // The call is recorded first. Then a separate top-level window with a focused OK button is
    // shown until it is active. It is destroyed on return, just as a closed message hands the
    // focus back.
    void message(Icon icon, const QString &title, const QString &text) override {
        RecordingPrompts::message(icon, title, text);
        QWidget box;
        auto *ok = new QPushButton(QStringLiteral("OK"), &box);
        ok->setFocus();
        box.show();
        box.activateWindow();
        tookFocus = QTest::qWaitForWindowActive(&box) && ok->hasFocus();
    }
    bool tookFocus = false;
};

// The label that stands in the box's row, right against its left edge (its caption) or its
// right edge (its unit); empty when there is none.
QString labelBeside(const QWidget *box, bool left) {
    // The search covers only the direct child labels of the box's parent and returns the first one
    // found.
    const QRect place = box->geometry();
    for (const QLabel *label :
         box->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        const QRect g = label->geometry();
        const int edge = left ? place.left() - g.right() : g.left() - place.right();
        // The label must span the box's vertical centre. Its gap to the chosen edge must be above
        // -4 and below 8 pixels. For example, a box whose left edge is at 100 and a label ending
        // at 95 give a gap of 5, so that label is the caption.
        if (g.top() <= place.center().y() && g.bottom() >= place.center().y() && edge > -4 &&
            edge < 8)
            return label->text();
    }
    // An empty string is what the tables below expect for "no unit".
    return {};
}

void clickCheckBox(QCheckBox *box) {
    // The click goes 8 pixels in from the left at half height, instead of the widget centre that
    // QTest uses by default.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

} // namespace

class ParameterWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsCarryTheirNames();
    void textsAndColoursAreTheOperatorsOwn();
    void leaveCheck_data();
    void leaveCheck();
    void refusedClickDoesNotAct_data();
    void refusedClickDoesNotAct();
    void passingValueLetsTheClickAct();
    void backtabIsRefusedToo();
    void focusSetByProgramReturnsToAFailingBox();
    void leavingTheWindowRunsNoCheck();
    void theMessageTakingTheFocusRunsNoSecondCheck();
    void flagBinSetsBoxesInOrderAndUpdatesTheValue();
    void flagBinCases_data();
    void flagBinCases();
    void flagBinWithoutChangeLeavesTheValueBox();
    void clickingFlagBoxesUpdatesTheirByte();
    void programSetTextIsCutToTheMaximumLength_data();
    void programSetTextIsCutToTheMaximumLength();
    void typingIntoStartAndOpenIsFiltered_data();
    void typingIntoStartAndOpenIsFiltered();
    void openerStartsFromDefaultsAfterClosing();
    void openerRaisesTheOpenWindowUnchanged();
    void openerCentresAndNamesTheRepeater();
};

// Other developers find the controls by these names.
void ParameterWindowTest::controlsCarryTheirNames() {
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    // The same object name is used to count open windows in openerRaisesTheOpenWindowUnchanged.
    QCOMPARE(window.objectName(), QStringLiteral("Form2"));
    const QStringList boxes{"PA", "PB", "PC",  "PD",  "PE",      "PF",       "PG",  "PH",
                            "PI", "PJ", "PK1", "PK2", "PK3",     "PK4",      "PK5", "PK6",
                            "PM", "PN", "PO",  "PP",  "PQ",      "PR",       "PT",  "PU",
                            "PX", "PY", "PW",  "PP1", "Version", "dateiname"};
    for (const QString &name : boxes)
        QVERIFY2(window.findChild<QLineEdit *>(name), qPrintable(name));
    // controls() hands out the very widgets that carry these names.
    QCOMPARE(window.findChild<QPlainTextEdit *>("receive"), window.controls().receive);
    QCOMPARE(window.findChild<QComboBox *>("schnittstelle"), window.controls().schnittstelle);
    for (const char *name : {"Datei_lesen", "Daten_aus_Tarvik", "Daten_in_Datei_speichern",
                             "Daten_in_Tarvik_speichern", "Command5", "Command7", "Command8"})
        QVERIFY2(window.findChild<QPushButton *>(name), name);
    QCOMPARE(window.findChild<QGroupBox *>("Frame1")->title(), QStringLiteral("Flagbyte 1"));
    QCOMPARE(window.findChild<QGroupBox *>("Frame2")->title(), QStringLiteral("Flagbyte 2"));
    // The flag boxes are named flag<byte>_<value>, for values 1, 2, 4 … 128.
    for (int byte : {1, 2})
        for (int value = 1; value <= 128; value *= 2)
            QCOMPARE(
                window.findChild<QCheckBox *>(QStringLiteral("flag%1_%2").arg(byte).arg(value)),
                window.flagBox(byte, value));
    // box() takes the key without its "P".
    QCOMPARE(window.box("K3"), window.findChild<QLineEdit *>("PK3"));
}

// The operator knows these texts, blanks and slips included, from the controller's manual.
void ParameterWindowTest::textsAndColoursAreTheOperatorsOwn() {
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    // A window built directly carries no repeater name; the opener adds one.
    QCOMPARE(window.windowTitle(),
             QStringLiteral("Parametereingabe/Abfrage für Tarvik Version 1.6  20.02.06"));

    // Each row gives the object name, the caption to the left and the unit to the right ("" for
    // none).
    const QList<QStringList> boxes{
        {"PA", "Tonhöhe", "[Hz]"},
        {"PB", "Tasttempo", "[BpM]"},
        {"PC", "CALL", ""},
        {"PD", "Timer Call wdh", "[0.1Sek]"},
        {"PE", "Timer Sprechzeitbegrenzung", "[Sek]"},
        {"PF", "Timer Mindestzeit", "[0.1Sek]"},
        {"PG", "Timer Senderhaltezeit", "[0.1Sek]"},
        {"PH", "Timer Call wdh Standby", "[0.1Sek]"},
        {"PI", "Timer Voicehold", "[0.1Sek]"},
        {"PJ", "Timer Aurora", "[Sek]"},
        {"PK1", "DTMF K1", ""},
        {"PK6", "DTMF K6", ""},
        {"PM", "DTMF Eingabezeit", "[0.1Sek]"},
        {"PN", "DTMF Startzeichen", ""},
        {"PO", "DTMF Open", ""},
        {"PP", "Rufton", "[Hz]"},
        {"PQ", "Timer sqhold", "[0.1Sek]"},
        {"PR", "Rufton-Bandbreite", "[Hz]"},
        {"PT", "Text Aurora", ""},
        {"PU", "Text Einbruch", ""},
        {"PX", "Flagbyte 1", ""},
        {"PY", "Flagbyte 2", ""},
        {"PW", "Reserve 1", ""},
        {"PP1", "Reserve 2", ""},
        {"Version", "Version", ""},
        {"schnittstelle", "COM-Schnittstelle", ""},
    };
    for (const QStringList &box : boxes) {
        const auto *widget = window.findChild<QWidget *>(box[0]);
        QVERIFY2(widget, qPrintable(box[0]));
        QCOMPARE(labelBeside(widget, true), box[1]);
        QCOMPARE(labelBeside(widget, false), box[2]);
    }

    // Each row gives the object name, the button text and the tooltip.
    const QList<QStringList> buttons{
        {"Datei_lesen", "Parameter aus Datei lesen",
         "Die  Parameter werdenaus einer Datei eingelesen"},
        {"Daten_aus_Tarvik", "Parameter aus Tarvik lesen",
         "Die Parameter werden aus der Tarvik ausgelesen und angezeigt"},
        {"Daten_in_Datei_speichern", "Parameter in Datei speichern",
         "Die angezeigten Parameter werden in einer Datei gespiechert"},
        {"Daten_in_Tarvik_speichern", "Parameter nach Tarvik senden",
         "Alle Parameter werden an Tarvik gesendet"},
        {"Command5", "Versions- abfrage", "Der Softwarestand von Tarvik wird abgefragt"},
        {"Command7", "Daten in Tarvik speichern",
         "Es wird das L und S-Kommando an Tarvik gesendet"},
        {"Command8", "Ende", "Fenster wird geschlossen"},
    };
    for (const QStringList &button : buttons) {
        const auto *widget = window.findChild<QPushButton *>(button[0]);
        QVERIFY2(widget, qPrintable(button[0]));
        QCOMPARE(widget->text(), button[1]);
        QCOMPARE(widget->toolTip(), button[2]);
    }
    QCOMPARE(window.controls().dateiname->toolTip(),
             QStringLiteral("Ordner + Dateiname der Parameterdatei"));
    // Its own text first; the devices that COM1 and COM2 stand for follow.
    QCOMPARE(window.controls().schnittstelle->toolTip().section('\n', 0, 0),
             QStringLiteral("An welcher COM-Schnittstelle ist Tarvik angeschlossen?"));

    // The value boxes of the flag bytes wear their frame's colour; none of the three takes input.
    const QList<std::pair<QString, QColor>> colouredBoxes{{"PX", QColor(192, 255, 192)},
                                                          {"PY", QColor(255, 255, 192)},
                                                          {"Version", QColor(255, 128, 128)}};
    for (const auto &[name, colour] : colouredBoxes) {
        const auto *box = window.findChild<QLineEdit *>(name);
        // The Disabled Base colour is checked because these boxes are disabled.
        QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base), colour);
        QVERIFY(!box->isEnabled());
    }
    QCOMPARE(window.findChild<QGroupBox *>("Frame1")->palette().color(QPalette::Window),
             QColor(192, 255, 192));
    QCOMPARE(window.findChild<QGroupBox *>("Frame2")->palette().color(QPalette::Window),
             QColor(255, 255, 192));
    QCOMPARE(window.flagBox(1, 4)->text(), QStringLiteral("Tonruföffnung"));
    QCOMPARE(window.flagBox(2, 16)->text(), QStringLiteral("Auftastsprerre unbegrenzt"));
    QCOMPARE(window.flagBox(2, 1)->text(), QStringLiteral("Tonruf nicht muten (1 = muten)"));
    QCOMPARE(window.flagBox(2, 128)->text(), QStringLiteral("Begrüßungsmode"));
}

void ParameterWindowTest::leaveCheck_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("minimum"); // the text of PF
    QTest::addColumn<QString>("message"); // empty: the focus may leave

    const QString pb = QStringLiteral("Bitte geben Sie eine Zahl im Bereich von 20-160 ein.");
    const QString pr = QStringLiteral("Bitte geben Sie eine Zahl im Bereich von 0-150 ein.");
    const QString pq = QStringLiteral("Der Werte muss größer sein als die Timer Mindestzeit F.");
    // PA accepts 600 to 1600 inclusive, so both bounds pass and 599 and 1601 fail.
    QTest::newRow("PA lower bound") << "A"
                                    << "600"
                                    << "20"
                                    << "";
    QTest::newRow("PA upper bound") << "A"
                                    << "1600"
                                    << "20"
                                    << "";
    QTest::newRow("PA below") << "A"
                              << "599"
                              << "20" << kPaMessage;
    QTest::newRow("PA above") << "A"
                              << "1601"
                              << "20" << kPaMessage;
    QTest::newRow("PA empty") << "A"
                              << ""
                              << "20" << kPaMessage;
    QTest::newRow("PA letters") << "A"
                                << "abc"
                                << "20" << kPaMessage;
    // The whole text must be a number; trailing letters fail even after valid digits.
    QTest::newRow("PA number then letters") << "A"
                                            << "800x"
                                            << "20" << kPaMessage;
    // A leading blank is accepted.
    QTest::newRow("PA blanks around") << "A"
                                      << " 800"
                                      << "20"
                                      << "";
    QTest::newRow("PB lower bound") << "B"
                                    << "20"
                                    << "20"
                                    << "";
    QTest::newRow("PB upper bound") << "B"
                                    << "160"
                                    << "20"
                                    << "";
    QTest::newRow("PB below") << "B"
                              << "19"
                              << "20" << pb;
    QTest::newRow("PB above") << "B"
                              << "161"
                              << "20" << pb;
    QTest::newRow("PR zero") << "R"
                             << "0"
                             << "20"
                             << "";
    QTest::newRow("PR upper bound") << "R"
                                    << "150"
                                    << "20"
                                    << "";
    QTest::newRow("PR negative") << "R"
                                 << "-1"
                                 << "20" << pr;
    // 150.5 lies above the upper bound of 150 and fails.
    QTest::newRow("PR fraction above") << "R"
                                       << "150.5"
                                       << "20" << pr;
    // PQ must be strictly greater than PF: 20 against 20 fails and 21 passes.
    QTest::newRow("PQ equal to PF") << "Q"
                                    << "20"
                                    << "20" << pq;
    QTest::newRow("PQ greater than PF") << "Q"
                                        << "21"
                                        << "20"
                                        << "";
    QTest::newRow("PQ no number") << "Q"
                                  << "x"
                                  << "20" << pq;
    QTest::newRow("PQ empty") << "Q"
                              << ""
                              << "20" << pq;
    // When PF is not a number there is nothing to compare against, so any number passes in PQ.
    QTest::newRow("PF no number: PQ needs only be a number") << "Q"
                                                             << "5"
                                                             << "abc"
                                                             << "";
    // An empty PF still leaves the rule that PQ must be a number.
    QTest::newRow("PF empty: PQ still needs a number") << "Q"
                                                       << "x"
                                                       << "" << pq;
}

// Tab from a checked box: a failing value shows its message once and keeps the focus.
void ParameterWindowTest::leaveCheck() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, minimum);
    QFETCH(QString, message);
    Shown shown;
    QVERIFY(shown.open());
    // PF is set first because the PQ rows compare against it.
    shown.window.setText("F", minimum);
    shown.enter(key, text);
    QCOMPARE(focused(), shown.window.box(key));

    QTest::keyClick(focused(), Qt::Key_Tab);
    // Lets queued work, such as the message and the focus being returned, run before the checks.
    QCoreApplication::processEvents();

    if (message.isEmpty()) {
        QVERIFY(shown.prompts.log.isEmpty());
        QVERIFY(focused() != shown.window.box(key));
    } else {
        QCOMPARE(shown.prompts.log, QStringList{critical(message)});
        QCOMPARE(focused(), shown.window.box(key));
    }
    // The check never alters the text, whether it passes or fails.
    QCOMPARE(shown.window.text(key), text);
}

void ParameterWindowTest::refusedClickDoesNotAct_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("save button") << "Daten_in_Datei_speichern";
    QTest::newRow("Ende") << "Command8";
    QTest::newRow("another box") << "PB";
    QTest::newRow("a flag box") << "flag1_1";
    QTest::newRow("the port box") << "schnittstelle";
}

// With 599 in PA, a click on any other control shows the PA message once and does nothing
// else: no handler runs, no check box changes, the window stays, the focus stays in PA.
void ParameterWindowTest::refusedClickDoesNotAct() {
    QFETCH(QString, target);
    Shown shown;
    QVERIFY(shown.open());
    int clicks = 0;
    for (QPushButton *button : shown.window.findChildren<QPushButton *>())
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    shown.enter("A", "599");
    auto *widget = shown.window.findChild<QWidget *>(target);
    QVERIFY(widget);

    // Check boxes get the same off-centre click as in clickingFlagBoxesUpdatesTheirByte.
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        clickCheckBox(box);
    else
        QTest::mouseClick(widget, Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(shown.prompts.log, QStringList{critical(kPaMessage)});
    QCOMPARE(focused(), shown.window.box("A"));
    QCOMPARE(clicks, 0);
    QVERIFY(shown.window.isVisible());
    // flag1_1 starts checked, because the default X of 255 checks every box of byte 1, and the
    // refused click leaves it so.
    QVERIFY(shown.flag(1, 1)->isChecked());
    // X still reads 255, so no flag-box handler ran.
    QCOMPARE(shown.window.text("X"), QStringLiteral("255"));
}

void ParameterWindowTest::passingValueLetsTheClickAct() {
    Shown shown;
    QVERIFY(shown.open());
    QPushButton *save = shown.window.buttons().Daten_in_Datei_speichern;
    int clicks = 0;
    connect(save, &QPushButton::clicked, [&clicks] { ++clicks; });
    shown.enter("A", "599");
    QTest::mouseClick(save, Qt::LeftButton);
    // The first click is refused and its message is the one logged below.
    QCOMPARE(clicks, 0);

    // The operator mends the value; the same click now acts.
    shown.window.box("A")->selectAll();
    // The typed "800" replaces the selected "599".
    QTest::keyClicks(shown.window.box("A"), "800");
    QTest::mouseClick(save, Qt::LeftButton);
    QCoreApplication::processEvents();

    // The passing value lets the click act; the button takes the focus and no second message is
    // shown.
    QCOMPARE(clicks, 1);
    QCOMPARE(focused(), save);
    QCOMPARE(shown.prompts.log, QStringList{critical(kPaMessage)});
}

void ParameterWindowTest::backtabIsRefusedToo() {
    Shown shown;
    QVERIFY(shown.open());
    shown.enter("B", "500");
    // Backtab and Shift+Tab are each refused, and each attempt shows the message again, hence two
    // entries.
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(focused(), Qt::Key_Tab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QCOMPARE(focused(), shown.window.box("B"));
    QCOMPARE(shown.prompts.log.size(), 2);
}

// A move the window cannot stop beforehand is checked once complete and undone. With two
// failing boxes the focus must not bounce between them.
void ParameterWindowTest::focusSetByProgramReturnsToAFailingBox() {
    Shown shown;
    QVERIFY(shown.open());
    // "1" is not greater than PF's default of 20, so PQ fails as well. Both A and Q now hold
    // failing values.
    shown.window.setText("Q", "1");
    shown.enter("A", "599");
    shown.window.box("Q")->setFocus();
    // The wait lets the check that runs after the move finish.
    QTest::qWait(20);

    QCOMPARE(focused(), shown.window.box("A"));
    // The focus goes back to A with a single message. Q, though it fails too, neither complains
    // nor keeps the focus.
    QCOMPARE(shown.prompts.log, QStringList{critical(kPaMessage)});
}

// The message box, another window or the closing of this one take the focus out of the
// window, not to another control: no check. A click that brings the window back to the
// front and would move the focus is checked.
void ParameterWindowTest::leavingTheWindowRunsNoCheck() {
    Shown shown;
    QVERIFY(shown.open());
    int clicks = 0;
    connect(shown.window.buttons().Command5, &QPushButton::clicked, [&clicks] { ++clicks; });
    shown.enter("A", "599");

    // A separate top-level widget takes the activation away from the window.
    QLineEdit panel;
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    // The focus left the window, not to another of its controls, so no check ran.
    QVERIFY(shown.prompts.log.isEmpty());

    // A click on the inactive window that would move the focus is checked and refused.
    QTest::mouseClick(shown.window.buttons().Command5, Qt::LeftButton);
    QCOMPARE(clicks, 0);
    QCOMPARE(shown.prompts.log, QStringList{critical(kPaMessage)});

    // Bringing the window back returns the focus to A.
    shown.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.window));
    QCOMPARE(focused(), shown.window.box("A"));
    // Closing succeeds despite the failing value, and the wait shows that it adds no message.
    QVERIFY(shown.window.close());
    QTest::qWait(20);
    QCOMPARE(shown.prompts.log.size(), 1);
}

void ParameterWindowTest::theMessageTakingTheFocusRunsNoSecondCheck() {
    FocusTakingPrompts prompts;
    ParameterWindow window(prompts);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Q fails as well, so a second check triggered by the focus going to the message would log a
    // second entry.
    window.setText("Q", "1");
    window.setText("A", "599");
    window.box("A")->setFocus();

    QTest::keyClick(window.box("A"), Qt::Key_Tab);
    // Confirms the message window really took the focus, so the single entry below is meaningful.
    QVERIFY(prompts.tookFocus);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::qWait(20);

    QCOMPARE(prompts.log, QStringList{critical(kPaMessage)});
    QCOMPARE(focused(), window.box("A"));
}

void ParameterWindowTest::flagBinSetsBoxesInOrderAndUpdatesTheValue() {
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    // The check box's name and PX's text are recorded right after each toggle.
    QStringList changes; // box and the value in PX right after its change
    for (int value = 1; value <= 128; value *= 2) {
        QCheckBox *box = window.flagBox(1, value);
        connect(box, &QCheckBox::toggled,
                [&, box] { changes << box->objectName() + '=' + window.text("X"); });
    }

    // The first character stands for 128 and the last for 1. Starting from 255, only 16, 32, 64
    // and 128 change, in rising order, and PX drops 255 → 239 → 207 → 143 → 15.
    window.flag1_bin("00001111");

    QCOMPARE(changes,
             (QStringList{"flag1_16=239", "flag1_32=207", "flag1_64=143", "flag1_128=15"}));
    QVERIFY(prompts.log.isEmpty());
}

void ParameterWindowTest::flagBinCases_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<int>("checked"); // the value of the checked boxes, bit by bit
    QTest::addColumn<QString>("valueText");
    // Each bits string maps its first character to 128 and its eighth to 1.
    QTest::newRow("X four ones, four zeros") << 1 << "11110000" << 240 << "240";
    QTest::newRow("X empty clears all") << 1 << "" << 0 << "0";
    // Characters beyond the eighth, here a '\r', are ignored.
    QTest::newRow("X from a reply cut") << 1 << "10000001\r" << 129 << "129";
    // A single "1" sets 128; the missing characters leave their boxes cleared.
    QTest::newRow("Y one character") << 2 << "1" << 128 << "128";
    QTest::newRow("Y all") << 2 << "11111111" << 255 << "255";
}

void ParameterWindowTest::flagBinCases() {
    QFETCH(int, byte);
    QFETCH(QString, bits);
    QFETCH(int, checked);
    QFETCH(QString, valueText);
    RecordingPrompts prompts;
    ParameterWindow window(prompts);

    // Only the chosen byte's boxes are set.
    byte == 1 ? window.flag1_bin(bits) : window.flag2_bin(bits);

    for (int value = 1; value <= 128; value *= 2)
        QCOMPARE(window.flagBox(byte, value)->isChecked(), (checked & value) != 0);
    QCOMPARE(window.text(byte == 1 ? "X" : "Y"), valueText);
    // The other byte keeps its default: X 255, Y 0.
    QCOMPARE(window.text(byte == 1 ? "Y" : "X"), byte == 1 ? QString("0") : QString("255"));
}

// Setting the states the boxes already have is no change: the value box keeps what a
// caller put there until the caller recomputes it.
void ParameterWindowTest::flagBinWithoutChangeLeavesTheValueBox() {
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    // A program-set PX text that does not match the boxes' value.
    window.setText("X", "11111111");
    // All boxes are already checked, so nothing toggles and PX is not recomputed.
    window.flag1_bin("11111111");
    QCOMPARE(window.text("X"), QStringLiteral("11111111"));
    // Recomputing reads the boxes and writes their sum, 255.
    window.berechneflag1();
    QCOMPARE(window.text("X"), QStringLiteral("255"));
}

void ParameterWindowTest::clickingFlagBoxesUpdatesTheirByte() {
    Shown shown;
    QVERIFY(shown.open());
    // Y starts at 0; checking 64 gives 64, and unchecking it again gives 0.
    clickCheckBox(shown.flag(2, 64));
    QCOMPARE(shown.window.text("Y"), QStringLiteral("64"));
    clickCheckBox(shown.flag(2, 64));
    QCOMPARE(shown.window.text("Y"), QStringLiteral("0"));
    clickCheckBox(shown.flag(1, 1));
    // Unchecking 1 from the full byte gives 255 - 1 = 254, and Y is untouched.
    QCOMPARE(shown.window.text("X"), QStringLiteral("254"));
    QCOMPARE(shown.window.text("Y"), QStringLiteral("0"));
}

void ParameterWindowTest::programSetTextIsCutToTheMaximumLength_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    // Each row name gives the box and the length it keeps.
    QTest::newRow("PA 4") << "A"
                          << "16000"
                          << "1600";
    QTest::newRow("PB 3") << "B"
                          << "1234"
                          << "123";
    // The cut is by length alone: the reply's tail after the six characters falls away.
    QTest::newRow("PC 6") << "C"
                          << "QZ7RTM\r\nD=6000"
                          << "QZ7RTM";
    QTest::newRow("PK1 4") << "K1"
                           << "57912;"
                           << "5791";
    // Program-set text skips the typing filter, so a lower-case "x" stays in N while typing "a" is
    // refused.
    QTest::newRow("PN 1, not filtered") << "N"
                                        << "xy"
                                        << "x";
    QTest::newRow("PT 8") << "T"
                          << "AURORA 12"
                          << "AURORA 1";
    // D has no length limit.
    QTest::newRow("PD no limit") << "D"
                                 << "123456789012"
                                 << "123456789012";
}

void ParameterWindowTest::programSetTextIsCutToTheMaximumLength() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    window.setText(key, text);
    QCOMPARE(window.text(key), kept);
    // Cutting shows no message.
    QVERIFY(prompts.log.isEmpty());
}

void ParameterWindowTest::typingIntoStartAndOpenIsFiltered_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("PN") << "N";
    QTest::newRow("PO") << "O";
}

void ParameterWindowTest::typingIntoStartAndOpenIsFiltered() {
    QFETCH(QString, key);
    Shown shown;
    QVERIFY(shown.open());
    shown.enter(key, "");
    QLineEdit *box = shown.window.box(key);
    // Lower-case letters and the blank are refused.
    QTest::keyClicks(box, "a e");
    QCOMPARE(box->text(), QString());
    QTest::keyClicks(box, "A");
    QCOMPARE(box->text(), QStringLiteral("A"));
    // A second character is refused once the box holds one.
    QTest::keyClicks(box, "#"); // one character at most
    QCOMPARE(box->text(), QStringLiteral("A"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QString());
    QTest::keyClicks(box, "#");
    QCOMPARE(box->text(), QStringLiteral("#"));
}

void ParameterWindowTest::openerStartsFromDefaultsAfterClosing() {
    RecordingPrompts prompts;
    ParameterWindowOpener opener(prompts);
    // Two runs: one closing by the Ende button, one by close().
    for (const bool byEnde : {true, false}) {
        opener.show();
        // A QPointer turns null once the window is deleted, which is how the test sees that
        // closing destroyed it.
        QPointer<ParameterWindow> window = opener.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->setText("A", "1200");
        window->setText("T", "TEXT");
        window->flag1_bin("");
        // "11" checks 128 and 64 of byte 2.
        window->flag2_bin("11");
        window->controls().dateiname->setText("/tmp/x.txt");

        if (byEnde)
            QTest::mouseClick(window->buttons().Command8, Qt::LeftButton);
        else
            window->close();
        // Polls until deletion has happened.
        QTRY_VERIFY(!window);
        QVERIFY(!opener.window());

        // The new window holds defaults again: A 800, T "AURORA " with its trailing blank, all
        // boxes of byte 1 checked (X 255), none of byte 2 (Y 0).
        opener.show();
        ParameterWindow *again = opener.window();
        QVERIFY(again);
        QCOMPARE(again->text("A"), QStringLiteral("800"));
        QCOMPARE(again->text("T"), QStringLiteral("AURORA "));
        QCOMPARE(again->text("X"), QStringLiteral("255"));
        QCOMPARE(again->text("Y"), QStringLiteral("0"));
        QVERIFY(again->flagBox(1, 128)->isChecked());
        QVERIFY(!again->flagBox(2, 64)->isChecked());
        QCOMPARE(again->controls().dateiname->text(), QStringLiteral("unbenannt"));
        QCOMPARE(again->controls().Version->text(), QStringLiteral("Version"));
        QCOMPARE(again->controls().schnittstelle->currentText(), QStringLiteral("COM1"));
        QVERIFY(again->controls().receive->toPlainText().isEmpty());
        again->close();
        // Waits until the opener no longer holds the closed window, so the next run starts fresh.
        QTRY_VERIFY(!opener.window());
    }
    QVERIFY(prompts.log.isEmpty());
}

void ParameterWindowTest::openerRaisesTheOpenWindowUnchanged() {
    RecordingPrompts prompts;
    ParameterWindowOpener opener(prompts);
    opener.show();
    ParameterWindow *first = opener.window();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // 99 lies outside PB's 20 to 160, but a value set by the program is not checked.
    first->setText("B", "99");
    first->showMinimized();

    // Showing again restores the minimized window, keeps its text and does not build a second one.
    opener.show();

    QCOMPARE(opener.window(), first);
    QCOMPARE(first->text("B"), QStringLiteral("99"));
    QVERIFY(!first->isMinimized());
    // Only one top-level widget carries the name "Form2".
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget *w) { return w->objectName() == "Form2"; }),
             1);
}

// The window opens centred with the size its layout gives it, and its title names the
// repeater whose history it writes, following a change while it is open.
void ParameterWindowTest::openerCentresAndNamesTheRepeater() {
    RecordingPrompts prompts;
    ParameterWindowOpener opener(prompts);
    // The name is set before the window exists; the window takes it on creation.
    opener.setRepeaterName(QStringLiteral("Relais 1"));
    opener.show();
    ParameterWindow *window = opener.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString caption =
        QStringLiteral("Parametereingabe/Abfrage für Tarvik Version 1.6  20.02.06");
    QCOMPARE(window->windowTitle(), caption + QStringLiteral(" – Relais 1"));
    opener.setRepeaterName(QStringLiteral("DB0XYZ"));
    // "Relais 1" appears as given, while this name gets "Relais " put before it. The title follows
    // the change while the window is open.
    QCOMPARE(window->windowTitle(), caption + QStringLiteral(" – Relais DB0XYZ"));

    // The window keeps the size its layout asks for.
    QCOMPARE(window->size(), window->sizeHint());
    const QPoint offCentre =
        window->frameGeometry().center() - window->screen()->availableGeometry().center();
    // The frame's centre must lie within 2 pixels (Manhattan distance) of the centre of the
    // screen's available area, and the message shows the two offsets.
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    window->close();
}

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(ParameterWindowTest)
#include "tst_parameter_window.moc"
