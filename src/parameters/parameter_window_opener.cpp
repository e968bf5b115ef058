// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_window_opener.h"

#include "parameters/compare_menu.h"
#include "parameters/parameter_file_buttons.h"
#include "parameters/parameter_window.h"

namespace tarvik {

ParameterWindowOpener::ParameterWindowOpener(Prompts &prompts) : prompts_(prompts) {}

ParameterWindowOpener::~ParameterWindowOpener() {
    // window_ is a QPointer, so it is null once a closed window has deleted itself; only a window
    // that is still open is deleted here.
    delete window_;
}

void ParameterWindowOpener::show() {
    if (window_) {
        // A minimized window is restored first, since raising and activating it alone would leave
        // it minimized.
        if (window_->isMinimized())
            window_->showNormal();
        window_->raise();
        window_->activateWindow();
        return;
    }
    window_ = new ParameterWindow(prompts_);
    connectParameterFileButtons(*window_);
    addCompareMenu(*window_);
    // Closing the window deletes it and clears window_, so the next show() builds a fresh window
    // with every box at its default.
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->setRepeaterName(repeaterName_);
    window_->show();
}

void ParameterWindowOpener::setRepeaterName(const QString &name) {
    // Kept so that windows opened later get the name as well.
    repeaterName_ = name;
    if (window_)
        window_->setRepeaterName(name);
}

} // namespace tarvik
