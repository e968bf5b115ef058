// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/focus_leave_guard.h"

#define QTEST_QPA_MOUSE_HANDLING
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace tarvik;

namespace {

// A window with a guarded box whose check passes or fails as the test says, another box and
// a button with a mnemonic.
struct Fixture {
    QWidget window;
    QLineEdit *guarded = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    QPushButton *button = new QPushButton(QStringLiteral("&Go"), &window);
    bool passes = false;
    int checks = 0;
    int clicks = 0;

    Fixture() {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(guarded);
        layout->addWidget(other);
        layout->addWidget(button);
        auto *guard = new FocusLeaveGuard(&window);
        guard->guard(guarded, [this] {
            ++checks;
            return passes;
        });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    bool open() {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        guarded->setFocus();
        return guarded->hasFocus();
    }
};

} // namespace

class FocusLeaveGuardTest : public QObject {
    Q_OBJECT

  private slots:
    void mnemonicIsChecked_data();
    void mnemonicIsChecked();
    void clickOnTheGuardedBoxItselfRunsNoCheck();
};

void FocusLeaveGuardTest::mnemonicIsChecked_data() {
    QTest::addColumn<bool>("passes");
    QTest::newRow("failing check") << false;
    QTest::newRow("passing check") << true;
}

// A mnemonic acts on its control like a click: only when the check passes.
void FocusLeaveGuardTest::mnemonicIsChecked() {
    QFETCH(bool, passes);
    Fixture fixture;
    fixture.passes = passes;
    QVERIFY(fixture.open());

    QTest::keyClick(&fixture.window, Qt::Key_G, Qt::AltModifier);

    // A mnemonic clicks its button after a short animation.
    if (passes)
        QTRY_COMPARE(fixture.clicks, 1);
    else
        QTest::qWait(250);
    QCOMPARE(fixture.clicks, passes ? 1 : 0);
    QCOMPARE(fixture.checks, 1);
}

void FocusLeaveGuardTest::clickOnTheGuardedBoxItselfRunsNoCheck() {
    Fixture fixture;
    QVERIFY(fixture.open());
    QTest::mouseClick(fixture.guarded, Qt::LeftButton);
    QTest::keyClicks(fixture.guarded, "abc");
    QTest::qWait(20);
    QCOMPARE(fixture.checks, 0);
    QCOMPARE(fixture.guarded->text(), QStringLiteral("abc"));
}

QTEST_MAIN(FocusLeaveGuardTest)
#include "tst_focus_leave_guard.moc"
