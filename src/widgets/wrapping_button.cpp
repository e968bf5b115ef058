// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/wrapping_button.h"

#include "widgets/spoken_text.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tarvik {
namespace {

// What a screen reader learns of a wrapping button: Qt's own for push buttons, except that
// the name is the spoken caption, whatever the caption is changed to later.
class AccessibleWrappingButton : public QAccessibleWidget {
  public:
    explicit AccessibleWrappingButton(QWidget *button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spokenCaption(button()->text());
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *accessibleWrappingButton(const QString &className, QObject *object) {
    if (className == QLatin1String(WrappingButton::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new AccessibleWrappingButton(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

WrappingButton::WrappingButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleWrappingButton);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

void WrappingButton::paintEvent(QPaintEvent *) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect label = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(label, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(),
                         text(), QPalette::ButtonText);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// Outside dialogs a push button takes only Space; an operator without a mouse expects Enter
// to press the button he has reached with Tab as well.
void WrappingButton::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace tarvik
