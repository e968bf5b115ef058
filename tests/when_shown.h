// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Acts on a modal dialog or popup as soon as it shows.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on a modal dialog or popup that a call is about to show and wait for: runs `action` on
// the first visible top-level widget of type T as soon as it shows, from the event loop.
template <typename T> void whenShown(const std::function<void(T *)> &action) {
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<T *>(widget); found && found->isVisible()) {
                poll->stop();
                poll->deleteLater();
                action(found);
                return;
            }
    });
    poll->start(20);
}
