#include "parameters/parameter_window_opener.h"

#include "parameters/compare_menu.h"
#include "parameters/parameter_file_buttons.h"
#include "parameters/parameter_window.h"

#include <QScreen>

namespace tarvik {

ParameterWindowOpener::ParameterWindowOpener(Prompts &prompts) : prompts_(prompts) {}

ParameterWindowOpener::~ParameterWindowOpener() {
    delete window_;
}

void ParameterWindowOpener::show() {
    if (window_) {
        if (window_->isMinimized())
            window_->showNormal();
        window_->raise();
        window_->activateWindow();
        return;
    }
    window_ = new ParameterWindow(prompts_);
    connectParameterFileButtons(*window_);
    addCompareMenu(*window_);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    const QRect screen = window_->screen()->availableGeometry();
    window_->move(screen.center() - window_->rect().center());
    window_->show();
}

} // namespace tarvik
