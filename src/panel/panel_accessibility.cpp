// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panel_accessibility.h"

#include "panel/command_catalogue.h"
#include "platform/failure.h"
#include "widgets/combo_box_name.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace tarvik {
namespace {

template <typename T = QWidget> T &child(QWidget &panel, const QString &name) {
    auto *widget = panel.findChild<T *>(name);
    if (!widget)
        throw Failure(error::Internal, QStringLiteral("Kein Element %1").arg(name));
    return *widget;
}

// The pause bar from the keyboard. The style draws no focus on a scroll bar, so a frame around
// it shows that the arrow keys now move it; and a scroll bar inverts its keys as it does its
// wheel, so Right and Left are made to lengthen and shorten the pause as they point.
class PauseBarKeyboard : public QObject {
  public:
    explicit PauseBarKeyboard(QScrollBar &bar)
        : QObject(&bar), bar_(bar), frame_(new QFocusFrame(bar.parentWidget())) {
        frame_->hide();
        bar.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            frame_->setWidget(&bar_);
            break;
        case QEvent::FocusOut:
        case QEvent::Hide:
            frame_->setWidget(nullptr);
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->modifiers() != Qt::NoModifier ||
                (key->key() != Qt::Key_Right && key->key() != Qt::Key_Left))
                break;
            bar_.triggerAction(key->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                           : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
        default:
            break;
        }
        return false;
    }

  private:
    QScrollBar &bar_;
    QFocusFrame *frame_;
};

} // namespace

void makePanelAccessible(QWidget &panel) {
    child<QLabel>(panel, QStringLiteral("dtmfstartzeichen"))
        .setBuddy(&child(panel, QStringLiteral("dtmf_start")));
    child<QLabel>(panel, QStringLiteral("Label4"))
        .setBuddy(&child(panel, QStringLiteral("codesend")));

    // "Pausenlänge kurz" and "lang" stand at the two ends of the bar; the bar is the length.
    auto &pause = child<QScrollBar>(panel, QStringLiteral("pause"));
    child<QLabel>(panel, QStringLiteral("Label2")).setBuddy(&pause);
    pause.setAccessibleName(QStringLiteral("Pausenlänge"));
    pause.setAccessibleDescription(
        QStringLiteral("Pausenlänge zwischen den DTMF-Tönen, von 1 kurz bis 10 lang"));
    pause.setFocusPolicy(Qt::StrongFocus);
    new PauseBarKeyboard(pause);

    nameComboBox(child<QComboBox>(panel, QStringLiteral("Rs232")),
                 QStringLiteral("COM-Schnittstelle"));

    for (const FunctionGroup &group : functionGroups()) {
        QWidget &code = child(panel, group.codeBoxName);
        code.setAccessibleName(group.caption);
        const QList<QPushButton *> buttons =
            child(panel, group.frameName).findChildren<QPushButton *>();
        if (!buttons.isEmpty())
            QWidget::setTabOrder(buttons.last(), &code);
    }
}

} // namespace tarvik
