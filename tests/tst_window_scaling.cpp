// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and dialogs at the screen scales operators use, on a screen of their size: the
// drawn areas keep their places and sizes, captions fit, and where the screen is too small
// for a window it is cut to the screen and every control is reached by scrolling.

#include "parameters/parameter_window.h"
#include "recording_panel.h"
#include "station/com_port_choice.h"
#include "station/station_dialog.h"
#include "widgets/wrapping_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>

#include <tuple>

using tarvik::ComPortsDialog;
using tarvik::HidrawEntry;
using tarvik::ParameterWindow;
using tarvik::RigModelEntry;
using tarvik::SerialPortEntry;
using tarvik::SoundOutputEntry;
using tarvik::StationDialog;
using tarvik::WrappingButton;
using tarvik::testing::RecordingPrompts;

namespace {

// The screen scale this run is made for (CTest runs the program at 1, 1.5 and 2).
qreal expectedScale() {
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

QString where(const QWidget *widget) {
    return QStringLiteral("%1 \"%2\"")
        .arg(widget->objectName(), widget->property("text").toString());
}

// Every caption of the window against the room it has, by the metrics of the font it is drawn
// in; each caption that does not fit, with what it needs and what it has.
QStringList cutCaptions(const QWidget &window) {
    QStringList cut;
    const auto check = [&](const QWidget *widget, const QString &text, QSize needed, QSize room) {
        if (needed.width() > room.width() || needed.height() > room.height())
            cut << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                       .arg(widget->objectName(), text)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height());
    };
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        const QFontMetrics metrics(widget->font(), widget);
        if (const auto *button = qobject_cast<const WrappingButton *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect room =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QRect needed =
                metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, button->text());
            check(button, button->text(), needed.size(), room.size());
        } else if (const auto *box = qobject_cast<const QCheckBox *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QRect room =
                box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            check(box, box->text(), QSize(metrics.horizontalAdvance(box->text()), metrics.height()),
                  room.size());
        } else if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            const QRect room =
                label->contentsRect().adjusted(label->indent() > 0 ? label->indent() : 0, 0, 0, 0);
            const QRect needed = metrics.boundingRect(
                room, Qt::AlignLeft | (label->wordWrap() ? Qt::TextWordWrap : 0), label->text());
            check(label, label->text(), needed.size(), room.size());
        } else if (const auto *frame = qobject_cast<const QGroupBox *>(widget)) {
            check(frame, frame->title(),
                  QSize(metrics.horizontalAdvance(frame->title()), metrics.height()),
                  frame->size());
        }
    }
    return cut;
}

// The controls that reach out of the window's drawn area, and a drawn area that lost its
// size.
QStringList outsideDrawnArea(const QWidget &window, QSize drawnSize) {
    QStringList out;
    const auto *area = window.findChild<QWidget *>(QStringLiteral("drawnArea"));
    if (!area)
        return {QStringLiteral("no drawn area")};
    if (area->size() != drawnSize)
        out << where(area);
    for (const QWidget *widget : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!area->rect().contains(widget->geometry()))
            out << where(widget);
    return out;
}

// A window, or a dialog, on a screen too small for it: the window lies within the screen's
// available area, and the scroll bars bring every control it holds into view, whole (one
// larger than the view, its top left corner).
QStringList unreachable(QWidget &window, const QString &scrollAreaName) {
    QStringList out;
    const QRect available = window.screen()->availableGeometry();
    if (!available.contains(window.frameGeometry()))
        out << QStringLiteral("window %1,%2 %3x%4 beyond the screen's %5x%6")
                   .arg(window.frameGeometry().x())
                   .arg(window.frameGeometry().y())
                   .arg(window.frameGeometry().width())
                   .arg(window.frameGeometry().height())
                   .arg(available.width())
                   .arg(available.height());
    auto *scroll = window.findChild<QScrollArea *>(scrollAreaName);
    if (!scroll || !scroll->widget())
        return out << QStringLiteral("no scroll area ") + scrollAreaName;
    const QRect view(scroll->viewport()->mapTo(&window, QPoint()), scroll->viewport()->size());
    if (!window.rect().contains(view))
        out << QStringLiteral("the view reaches out of the window");
    int controls = 0;
    for (QWidget *control : scroll->widget()->findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&window))
            continue;
        ++controls;
        // Scrolled as little as brings the control whole into view (ensureWidgetVisible would
        // bring a text box's cursor only).
        const QRect place(control->mapTo(scroll->widget(), QPoint()), control->size());
        for (auto [bar, from, to, room] :
             {std::tuple(scroll->horizontalScrollBar(), place.left(), place.right(), view.width()),
              std::tuple(scroll->verticalScrollBar(), place.top(), place.bottom(),
                         view.height())}) {
            if (to >= bar->value() + room)
                bar->setValue(to - room + 1);
            if (from < bar->value())
                bar->setValue(from);
        }
        const QRect shown(control->mapTo(&window, QPoint()),
                          control->size().boundedTo(view.size()));
        if (!view.contains(shown))
            out << where(control);
    }
    if (controls == 0)
        out << QStringLiteral("no controls");
    return out;
}
void expectNone(const QStringList &faults) {
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void saveScreenshot(QWidget &window, const QString &name) {
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    QVERIFY(QDir().mkpath(folder));
    const QPixmap shot = window.grab();
    QCOMPARE(shot.devicePixelRatio(), expectedScale());
    QVERIFY(shot.save(QStringLiteral("%1/%2_%3.png").arg(folder, name).arg(expectedScale())));
}

} // namespace

class WindowScalingTest : public QObject {
    Q_OBJECT

  private slots:
    void panel();
    void parameterWindow();
    void dialogs();
    void largerSystemFont();
};

// The drawn area keeps the size it has at scale 1 (the logical pixels Qt scales); where the
// screen is smaller than the window, the window is cut to it and scrolls.
void WindowScalingTest::panel() {
    RecordingPanel panel;
    QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
    QCOMPARE(panel.window.devicePixelRatioF(), expectedScale());
    saveScreenshot(panel.window, QStringLiteral("panel"));
    expectNone(outsideDrawnArea(panel.window, QSize(769, 553)));
    expectNone(unreachable(panel.window, QStringLiteral("drawnAreaScroll")));
    expectNone(cutCaptions(panel.window));
}

void WindowScalingTest::parameterWindow() {
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatioF(), expectedScale());
    saveScreenshot(window, QStringLiteral("parameters"));
    expectNone(outsideDrawnArea(window, QSize(696, 516)));
    expectNone(unreachable(window, QStringLiteral("drawnAreaScroll")));
    // The status line stays in view below the scrolled area.
    const QWidget *status = window.findChild<QWidget *>(QStringLiteral("statusLine"));
    QVERIFY(status && window.rect().contains(status->geometry()));
    expectNone(cutCaptions(window));
}

// The largest of the dialogs, each as it opens.
void WindowScalingTest::dialogs() {
    const auto none = [] { return QList<SerialPortEntry>(); };
    StationDialog station({}, {}, nullptr,
                          {[] { return QList<SoundOutputEntry>(); }, none,
                           [] { return QList<HidrawEntry>(); },
                           [] { return QList<RigModelEntry>(); }});
    ComPortsDialog ports(nullptr, QStringLiteral("/nonexistent"));
    for (QDialog *dialog : {static_cast<QDialog *>(&station), static_cast<QDialog *>(&ports)}) {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        expectNone(unreachable(*dialog, QStringLiteral("dialogScroll")));
        dialog->hide();
    }
}

void WindowScalingTest::largerSystemFont() {
    const QFont system = QApplication::font();
    QFont larger(QStringLiteral("DejaVu Serif"));
    larger.setPointSizeF(system.pointSizeF() * 2);
    QApplication::setFont(larger);
    RecordingPanel panel;
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList cut = cutCaptions(panel.window) + cutCaptions(window);
    QApplication::setFont(system);
    expectNone(cut);
}

QTEST_MAIN(WindowScalingTest)
#include "tst_window_scaling.moc"
