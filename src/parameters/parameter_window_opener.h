// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opens the one parameter window, or raises it when it is open.

#include "parameters/parameter_window.h"

#include <QPointer>

namespace tarvik {

class Prompts;

// Shows the one parameter window: a new one, with every box at its default, when none is
// open (the window is discarded when it closes), else the open one, raised with its entries
// unchanged. Neither window is modal; closing the panel leaves it open.
class ParameterWindowOpener {
  public:
    explicit ParameterWindowOpener(Prompts &prompts);
    ~ParameterWindowOpener();
    ParameterWindowOpener(const ParameterWindowOpener &) = delete;
    ParameterWindowOpener &operator=(const ParameterWindowOpener &) = delete;

    void show();
    // The repeater whose history the window writes, named in its title: now, and in every
    // window opened later.
    void setRepeaterName(const QString &name);
    // The open window, or nullptr.
    ParameterWindow *window() const { return window_; }

  private:
    Prompts &prompts_;
    QString repeaterName_;
    QPointer<ParameterWindow> window_;
};

} // namespace tarvik
