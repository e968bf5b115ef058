#include "common/wrapping_button.h"
#include "parameters/parameter_window.h"
#include "recording_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionButton>
#include <QTest>

using tarvik::ParameterWindow;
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

// The controls that reach out of the window's drawn area, and a drawn area that reaches out
// of the window.
QStringList outside(const QWidget &window) {
    QStringList out;
    const auto *area = window.findChild<QWidget *>(QStringLiteral("drawnArea"));
    if (!area)
        return {QStringLiteral("no drawn area")};
    if (!window.rect().contains(area->geometry()))
        out << where(area);
    for (const QWidget *widget : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!area->rect().contains(widget->geometry()))
            out << where(widget);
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
    void largerSystemFont();
};

void WindowScalingTest::panel() {
    RecordingPanel panel;
    QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
    QCOMPARE(panel.window.devicePixelRatioF(), expectedScale());
    saveScreenshot(panel.window, QStringLiteral("panel"));
    expectNone(outside(panel.window));
    expectNone(cutCaptions(panel.window));
}

void WindowScalingTest::parameterWindow() {
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatioF(), expectedScale());
    saveScreenshot(window, QStringLiteral("parameters"));
    expectNone(outside(window));
    expectNone(cutCaptions(window));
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
