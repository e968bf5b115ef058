// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parameter window, whose boxes hold the controller's 26 parameters.

#include "platform/serial_port.h"

#include <QHash>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace tarvik {

class ControllerLink;
class FocusLeaveGuard;
class Prompts;
struct Parameter;

// The parameter window "Form2": each of the controller's 26 parameters lives only as the text
// of its box here, and the operations that read, send, save and load the set work on these
// boxes directly. The sixteen flag check boxes keep PX and PY equal to their bytes' values.
// Leaving PA, PB, PR or PQ with a value out of bounds is refused with a message.
//
// The four buttons of the controller link run their operations on the window's own link;
// the file buttons are placed but not connected, their operations connect to their clicked()
// signals. "Ende" (Command8) closes the window.
class ParameterWindow : public QWidget {
    Q_OBJECT

  public:
    // Always a window of its own, never a child of the panel: closing the panel leaves it open.
    // The controller link goes through linkPort; without one, through the real serial port.
    explicit ParameterWindow(Prompts &prompts, std::unique_ptr<SerialPort> linkPort = nullptr);

    Prompts &prompts() const { return prompts_; }
    ControllerLink &link() const { return *link_; }
    // The menu bar above the drawn area; features add their menus to it.
    QMenuBar *menuBar() const { return menuBar_; }
    // The title names the repeater whose history the window writes after its own caption;
    // empty: none.
    void setRepeaterName(const QString &name);
    // The status line below the drawn area (statusLine): what the window waits for; empty
    // when it waits for nothing. A screen reader is told it as the line's name.
    void setStatus(const QString &text);

    // The box of a parameter by its key ("A", "K1", "X"); throws Failure(51) for a key that
    // is not in the parameter table.
    QLineEdit *box(const QString &key) const;
    QString text(const QString &key) const;
    // Puts a text into a box as the program does: cut to the box's maximum length without a
    // message, neither filtered nor checked.
    void setText(const QString &key, const QString &text);

    struct Buttons {
        QPushButton *Datei_lesen;
        QPushButton *Daten_aus_Tarvik;
        QPushButton *Daten_in_Datei_speichern;
        QPushButton *Daten_in_Tarvik_speichern;
        QPushButton *Command5;
        QPushButton *Command7;
        QPushButton *Command8;
    };
    const Buttons &buttons() const { return buttons_; }

    // The boxes outside the parameter set that operations write or read; the reserve boxes PW
    // and PP1 are placeholders that none touches.
    struct Controls {
        QLineEdit *Version;
        QPlainTextEdit *receive;
        QLineEdit *dateiname;
        QComboBox *schnittstelle;
    };
    const Controls &controls() const { return controls_; }

    // The check box of flag byte 1 or 2 with the given bit value (1, 2, 4 ... 128).
    QCheckBox *flagBox(int byte, int value) const;

    // Sets the eight check boxes of flag byte 1 (2) from a bit text, the box of value 1
    // first; every box that changes updates PX (PY) at once.
    void flag1_bin(const QString &bits);
    void flag2_bin(const QString &bits);
    // Puts the value of flag byte 1 (2), summed from its check boxes, into PX (PY) and
    // redraws the window at once, so that the value shows while an operation still runs.
    void berechneflag1();
    void berechneflag2();

  private:
    struct Place;

    void addParameterBox(const Parameter &parameter, const Place &place);
    QLineEdit *addLineBox(const QString &name, const QString &caption, const QString &unit,
                          const Place &place);
    QLabel *addLabel(const QString &caption, const Place &place);
    void addPortBox(const Place &place);
    void addFileNameBox();
    void addReceiveBox();
    void addFlagFrames();
    void addButtons();
    bool leaveCheck(const Parameter &parameter);
    void flag_bin(int byte, const QString &bits);
    void berechneflag(int byte);

    Prompts &prompts_;
    QMenuBar *menuBar_ = nullptr;
    // Holds every control at its drawn place, below the menu bar.
    QWidget *drawnArea_ = nullptr;
    QLabel *status_ = nullptr;
    FocusLeaveGuard *leaveGuard_;
    QHash<QString, QLineEdit *> boxes_;
    Buttons buttons_{};
    Controls controls_{};
    std::array<std::array<QCheckBox *, 8>, 2> flagBoxes_{};
    ControllerLink *link_ = nullptr;
};

} // namespace tarvik
