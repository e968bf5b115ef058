// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A shown panel that records the codes it sends and the prompts it shows.

#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "platform/testing/recording_prompts.h"

#include <QPushButton>
#include <QtTest>

// A shown panel that records the codes its buttons send and the prompts it shows; with
// startUp, after its start-up in the current working directory.
struct RecordingPanel {
    tarvik::testing::RecordingPrompts prompts;
    tarvik::PanelWindow window{prompts};
    QStringList sent;

    explicit RecordingPanel(bool startUp = false) {
        window.setCommandHandler(
            [this](const QString &code, const QString &) { sent.append(code); });
        if (startUp)
            tarvik::loadPanel(window, prompts);
        window.show();
    }
    template <typename T = QWidget> T *child(const QString &name) const {
        auto *widget = window.findChild<T *>(name);
        if (!widget)
            qWarning("no %s", qPrintable(name));
        return widget;
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
};
