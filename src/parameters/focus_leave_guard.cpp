// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/focus_leave_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>
#include <QWindow>

namespace tarvik {
namespace {

const QWidget *widgetOf(QObject *object) {
    return object->isWidgetType() ? static_cast<QWidget *>(object) : nullptr;
}

QWidget *resolvedFocusProxy(QWidget *widget) {
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// Whether Qt gives the focus to another widget than `box` for a press or wheel turn on
// `widget`: the first enabled widget up from it that takes the focus that way.
bool givesFocusElsewhere(QWidget *widget, Qt::FocusPolicy policy, const QWidget *box) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        QWidget *target = resolvedFocusProxy(w);
        if (w == box || target == box)
            return false;
        if (w->isEnabled() && (w->focusPolicy() & policy) == policy &&
            (target->focusPolicy() & policy) == policy)
            return true;
        if (w->isWindow())
            return false;
    }
    return false;
}

bool isTabKey(const QKeyEvent *key) {
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

FocusLeaveGuard::FocusLeaveGuard(QWidget *window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

void FocusLeaveGuard::guard(QWidget *box, Check check) {
    guarded_.push_back({box, std::move(check)});
}

const FocusLeaveGuard::Guarded *FocusLeaveGuard::find(const QWidget *box) const {
    for (const Guarded &g : guarded_)
        if (g.box == box)
            return &g;
    return nullptr;
}

bool FocusLeaveGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::FocusOut:
        break;
    default:
        return false;
    }
    if (checking_ || restoring_)
        return false;
    if (event->type() == QEvent::FocusOut) {
        focusOut(watched);
        return false;
    }
    // The box the window gives the focus back to, even while another window is active, so
    // that a click that activates the window is checked as well.
    const Guarded *current = find(window_->focusWidget());
    if (!current || !movesFocusAway(watched, event, current->box))
        return false;
    return !mayLeave(*current);
}

bool FocusLeaveGuard::movesFocusAway(QObject *watched, QEvent *event, const QWidget *box) const {
    switch (event->type()) {
    case QEvent::KeyPress:
        return watched == box && isTabKey(static_cast<QKeyEvent *>(event));
    case QEvent::Shortcut: {
        const QWidget *widget = widgetOf(watched);
        return widget && widget != box && widget->window() == window_;
    }
    default:
        break;
    }
    // Mouse input reaches the window's platform window first, before Qt picks the widget
    // under the pointer and moves the focus to it; a widget sees the press only after that.
    if (watched != window_->windowHandle())
        return false;
    const QPoint position = static_cast<QSinglePointEvent *>(event)->position().toPoint();
    QWidget *under = window_->childAt(position);
    return givesFocusElsewhere(under ? under : window_,
                               event->type() == QEvent::Wheel ? Qt::WheelFocus : Qt::ClickFocus,
                               box);
}

bool FocusLeaveGuard::mayLeave(const Guarded &guarded) {
    const QScopedValueRollback<bool> running(checking_, true);
    return guarded.check();
}

void FocusLeaveGuard::focusOut(QObject *watched) {
    const Guarded *left = find(widgetOf(watched));
    if (!left)
        return;
    // Once the move is complete: a move to another control of the window that the guard did
    // not see beforehand is checked now and undone when the check fails. Moves the guard let
    // through pass again; a focus that went to another window, or the closed window, is no
    // move between controls.
    QMetaObject::invokeMethod(
        this,
        [this, box = QPointer<QWidget>(left->box)] {
            const Guarded *guarded = box ? find(box) : nullptr;
            const QWidget *now = window_->focusWidget();
            if (!guarded || !window_->isVisible() || !now || now == box || mayLeave(*guarded))
                return;
            const QScopedValueRollback<bool> restoring(restoring_, true);
            box->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace tarvik
