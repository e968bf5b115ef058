// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/controller_link.h"

#include "common/error_trap.h"
#include "parameters/flag_bytes.h"
#include "parameters/link_requests.h"
#include "parameters/operation_messages.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_table.h"
#include "parameters/parameter_window.h"
#include "parameters/reply_cut.h"
#include "parameters/send_line.h"
#include "parameters/version_cut.h"
#include "platform/prompts.h"
#include "platform/serial_port.h"
#include "station/com_box_port.h"
#include "station/port_hints.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace tarvik {
// One operation from its click to its end: it holds the link, and during a reply wait keeps
// every other operation from starting. At its end, however it ends, the port is closed, the
// buttons are back, and a close of the window that came meanwhile takes place.
class ControllerLink::Operation {
  public:
    Operation(ControllerLink &link, bool awaitsReply) : link_(link), awaitsReply_(awaitsReply) {
        link_.busy_ = true;
        link_.closeRequested_ = false;
        if (awaitsReply_)
            offerOtherOperations(false);
    }

    ~Operation() {
        // A failure that left the port open has been reported already; closing it is all that
        // is left to do.
        try {
            link_.port_->close();
        } catch (const std::exception &) {
        }
        if (awaitsReply_)
            offerOtherOperations(true);
        link_.busy_ = false;
        if (link_.closeRequested_)
            link_.window_.close();
    }

    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

  private:
    void offerOtherOperations(bool offered) {
        const ParameterWindow::Buttons &buttons = link_.window_.buttons();
        buttons.Command5->setVisible(offered);
        buttons.Daten_aus_Tarvik->setVisible(offered);
        for (QPushButton *button : {buttons.Daten_in_Tarvik_speichern, buttons.Command7,
                                    buttons.Daten_in_Datei_speichern, buttons.Datei_lesen})
            button->setEnabled(offered);
    }

    ControllerLink &link_;
    bool awaitsReply_;
};

ControllerLink::ControllerLink(ParameterWindow &window, std::unique_ptr<SerialPort> port)
    : QObject(&window), window_(window), port_(std::move(port)) {
    const ParameterWindow::Buttons &buttons = window.buttons();
    connect(buttons.Command5, &QPushButton::clicked, this, &ControllerLink::queryVersion);
    connect(buttons.Command7, &QPushButton::clicked, this, &ControllerLink::storeInEeprom);
    connect(buttons.Daten_aus_Tarvik, &QPushButton::clicked, this, &ControllerLink::readParameters);
    connect(buttons.Daten_in_Tarvik_speichern, &QPushButton::clicked, this,
            &ControllerLink::sendParameters);
    window.installEventFilter(this);
}

ControllerLink::~ControllerLink() = default;

bool ControllerLink::eventFilter(QObject *watched, QEvent *event) {
    // The window must outlive the operation that runs in it: its close waits for the end.
    if (busy_ && watched == &window_ && event->type() == QEvent::Close) {
        closeRequested_ = true;
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ControllerLink::open(ErrorTrap &trap) {
    portName_ = comBoxPortName(window_.controls().schnittstelle->currentText());
    return trap.step([&] {
        try {
            port_->open(portName_, PortSettings::controllerLink());
        } catch (const Failure &failure) {
            throw withPortSource(failure, portName_);
        }
    });
}

std::optional<QString>
ControllerLink::awaitReply(ErrorTrap &trap, const std::function<void(const QString &)> &arrived) {
    std::optional<QString> reply;
    trap.step([&] {
        // The wait may take seconds, and the window stays usable meanwhile: the busy cursor,
        // not the wait cursor; a report of the wait comes with the cursor as it was.
        window_.setCursor(Qt::BusyCursor);
        const auto unset = qScopeGuard([this] {
            window_.unsetCursor();
            window_.setStatus({});
        });
        reply = tarvik::awaitReply(
            *port_, portName_, timing_, arrived, [this] { return closeRequested_; },
            [this](std::chrono::milliseconds left) { window_.setStatus(replyWaitStatus(left)); });
    });
    return reply;
}

void ControllerLink::queryVersion() {
    if (busy_)
        return;
    ErrorTrap trap(window_.prompts(), module_text::VersionQuery);
    Operation operation(*this, true);
    SerialPort &port = *port_;
    if (!open(trap) || !trap.step([&] { requestVersion(port); }))
        return;
    const std::optional<QString> reply = awaitReply(trap, [](const QString &) {});
    if (!reply || !trap.step([&] { port.close(); }))
        return;
    trap.step([&] {
        QLineEdit *box = window_.controls().Version;
        box->setText(versionCut(*reply));
        // The box is narrower than the text; its start names the controller, and the whole
        // of it is its tooltip and what a screen reader tells of it.
        box->home(false);
        box->setToolTip(box->text());
        box->setAccessibleDescription(box->text());
    });
    window_.repaint();
    if (trap.failureCount() == 0)
        window_.prompts().information(success_message::VersionQuery);
}

void ControllerLink::storeInEeprom() {
    if (busy_ || (storeGuard_ && !storeGuard_()))
        return;
    ErrorTrap trap(window_.prompts(), module_text::EepromStore);
    Operation operation(*this, false);
    SerialPort &port = *port_;
    if (!open(trap) || !trap.step([&] { requestEepromStore(port); }) ||
        !trap.step([&] { port.close(); }))
        return;
    window_.prompts().information(success_message::EepromStore);
}

void ControllerLink::readParameters() {
    if (busy_)
        return;
    ErrorTrap trap(window_.prompts(), module_text::Read);
    Operation operation(*this, true);
    SerialPort &port = *port_;
    if (!open(trap) || !trap.step([&] { requestParameters(port); }))
        return;
    QPlainTextEdit *receive = window_.controls().receive;
    receive->clear();
    const std::optional<QString> reply =
        awaitReply(trap, [receive](const QString &soFar) { receive->setPlainText(soFar); });
    if (!reply || !trap.step([&] { port.close(); }))
        return;
    const ReplyValues values = cutReply(*reply);
    putReplyIntoBoxes(trap, values);
    // A reply that lacked keys is no success, even though every box it had went in; nor does
    // it go into the history.
    if (!values.missingKeys.isEmpty()) {
        window_.prompts().warning(*reply + missingKeysMessage(values.missingKeys));
        return;
    }
    if (trap.failureCount() != 0)
        return;
    window_.prompts().information(*reply + success_message::Read);
    keepInHistory(HistoryEntry::Read);
}

std::optional<ReplyValues> ControllerLink::readForComparing() {
    if (busy_)
        return std::nullopt;
    ErrorTrap trap(window_.prompts(), module_text::Read);
    Operation operation(*this, true);
    SerialPort &port = *port_;
    if (!open(trap) || !trap.step([&] { requestParameters(port); }))
        return std::nullopt;
    const std::optional<QString> reply = awaitReply(trap, [](const QString &) {});
    if (!reply || !trap.step([&] { port.close(); }))
        return std::nullopt;
    return cutReply(*reply);
}

void ControllerLink::keepInHistory(HistoryEntry entry) {
    tarvik::keepInHistory(window_.prompts(), entry, parameterFileBytes([this](const QString &key) {
                              return window_.text(key);
                          }));
}

// A key the reply lacks leaves its box, and for a flag byte its check boxes, as they were.
void ControllerLink::putReplyIntoBoxes(ErrorTrap &trap, const ReplyValues &values) {
    for (const ReplyField &field : values.found)
        if (field.parameter->replyValue != ReplyValue::BitText)
            trap.step([&] { window_.setText(field.parameter->key, field.boxText); });

    // The flag bytes' value boxes take the bit texts first, then follow their check boxes.
    const ReplyField *x = values.field(flagBytes()[0].key);
    const ReplyField *y = values.field(flagBytes()[1].key);
    if (y)
        trap.step([&] { window_.setText(y->parameter->key, y->cut); });
    if (x) {
        trap.step([&] { window_.setText(x->parameter->key, x->cut); });
        trap.step([&] { window_.flag1_bin(x->cut); });
    }
    if (y)
        trap.step([&] { window_.flag2_bin(y->cut); });
    if (x)
        trap.step([&] { window_.berechneflag1(); });
    if (y)
        trap.step([&] { window_.berechneflag2(); });
}

void ControllerLink::sendParameters() {
    if (busy_ || (sendGuard_ && !sendGuard_()))
        return;
    ErrorTrap trap(window_.prompts(), module_text::Send);
    Operation operation(*this, false);
    if (!open(trap))
        return;
    for (const Parameter &parameter : parameterTable()) {
        QByteArray line;
        // A value too long for its line costs that line only; a port that fails costs the rest.
        if (!trap.step([&] { line = sendLine(parameter, window_.text(parameter.key)); }))
            continue;
        if (!trap.step([&] { port_->write(line); }))
            return;
    }
    if (!trap.step([&] { port_->close(); }) || trap.failureCount() != 0)
        return;
    window_.prompts().information(success_message::Send);
    keepInHistory(HistoryEntry::Sent);
}

} // namespace tarvik
