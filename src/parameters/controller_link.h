// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parameter window's four operations on the controller link: version, store, read, send.

#include "parameters/parameter_history.h"
#include "parameters/reply_cut.h"
#include "parameters/reply_wait.h"

#include <QObject>

#include <memory>

namespace tarvik {

class ErrorTrap;
class ParameterWindow;
class SerialPort;

// The parameter window's four operations on the controller link, each one opening the port
// (COM1 or COM2 by `schnittstelle`, 9600 8N1 with RTS/CTS), exchanging its lines and closing
// it again, every step reported by the operation's error report:
// - Command5, the version query: "V:" twice, the version text into `Version`;
// - Command7, the EEPROM store: "L:;" then "S:;";
// - Daten_aus_Tarvik, the read: "@:", the reply into `receive`, the values into the boxes
//   (a key the reply lacks keeps its box and turns the closing message into a warning);
// - Daten_in_Tarvik_speichern, the send: the 26 parameter lines.
//
// A failure of the port (it cannot be opened, the peer vanished, no reply in time, the line
// did not take the bytes) is reported once and ends the operation; the port is always closed
// and a success message follows only an operation in which nothing failed. A read or send that
// succeeded leaves the set in the history; a failure to keep it is reported after the success
// message and changes nothing else.
//
// One operation at a time: while the version query or the read waits for the reply, their own
// two buttons are hidden and those of the send, the store and the parameter files are
// disabled. Closing the window meanwhile ends the wait: the port is closed and the window
// closes as soon as the operation has returned.
class ControllerLink : public QObject {
  public:
    // Connects the four buttons of the window; owned by the window.
    ControllerLink(ParameterWindow &window, std::unique_ptr<SerialPort> port);
    ~ControllerLink() override;

    void setTiming(const ReplyWaitTiming &timing) { timing_ = timing; }

    void queryVersion();
    void storeInEeprom();
    void readParameters();
    void sendParameters();

    // A read for comparing: the controller's values as the read cuts them, no box or
    // `receive` touched, nothing kept in the history. Failures are reported as the read's;
    // nothing then.
    std::optional<ReplyValues> readForComparing();

    // Asked when the send or the EEPROM store is clicked, before the port opens; false ends
    // the operation there.
    using Guard = std::function<bool()>;
    void setSendGuard(Guard guard) { sendGuard_ = std::move(guard); }
    void setStoreGuard(Guard guard) { storeGuard_ = std::move(guard); }

    bool busy() const { return busy_; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    class Operation;

    bool open(ErrorTrap &trap);
    std::optional<QString> awaitReply(ErrorTrap &trap,
                                      const std::function<void(const QString &)> &arrived);
    void putReplyIntoBoxes(ErrorTrap &trap, const ReplyValues &values);
    // What the boxes hold now, as a parameter file in the history.
    void keepInHistory(HistoryEntry entry);

    ParameterWindow &window_;
    std::unique_ptr<SerialPort> port_;
    // The port of the running operation, "COM1" or "COM2".
    QString portName_;
    ReplyWaitTiming timing_;
    bool busy_ = false;
    bool closeRequested_ = false;
    Guard sendGuard_;
    Guard storeGuard_;
};

} // namespace tarvik
