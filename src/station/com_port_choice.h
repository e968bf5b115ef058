// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Choosing the devices of COM1 and COM2: a port's chooser, its dialog, "Schnittstellen" and the COM
// boxes' menu.

#include "platform/serial_port_list.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;

namespace tarvik {

class Prompts;

// Which device COM1 (or COM2) stands for (object name: the port's name): a list of the serial
// ports present, each under its stable name with its description, read afresh when made and
// on refresh(); a choice from the list fills the path, which can also be typed. An empty path
// means the default device. The controls are found by their object names.
class ComPortChooser : public QWidget {
  public:
    ComPortChooser(const QString &portName, QWidget *parent, QString byIdFolder);

    // The path as the operator left it, blanks removed at both ends.
    QString chosenPath() const;
    // Reads the list of ports again.
    void refresh();
    // A list that takes the focus first would select its first port and so replace the path
    // shown before the operator has chosen anything: the path takes it.
    void focusPath();

  private:
    QString byIdFolder_;
    QListWidget *ports_ = nullptr;
    QLineEdit *path_ = nullptr;
};

// Asks which device one port stands for (the right click on a COM box).
class ComPortDialog : public QDialog {
  public:
    ComPortDialog(const QString &portName, QWidget *parent,
                  QString byIdFolder = QStringLiteral("/dev/serial/by-id"));

    QString chosenPath() const { return chooser_->chosenPath(); }
    void refresh() { chooser_->refresh(); }

  private:
    ComPortChooser *chooser_ = nullptr;
};

// "Schnittstellen": COM1 and COM2 side by side, one "Neu einlesen" for both.
class ComPortsDialog : public QDialog {
  public:
    explicit ComPortsDialog(QWidget *parent,
                            const QString &byIdFolder = QStringLiteral("/dev/serial/by-id"));

    // The path chosen for "COM1" or "COM2".
    QString chosenPath(const QString &portName) const;

  private:
    QList<ComPortChooser *> choosers_;
};

// Shows the dialog and, when the operator confirms, stores his choice; a failure to store it
// is reported ("Fehler im Modul COM-Zuordnung " and the number).
void chooseComDevice(const QString &portName, QWidget *parent, Prompts &prompts,
                     const QString &byIdFolder = QStringLiteral("/dev/serial/by-id"));
// The same for both ports at once, through "Schnittstellen".
void chooseComDevices(QWidget *parent, Prompts &prompts,
                      const QString &byIdFolder = QStringLiteral("/dev/serial/by-id"));

// Adds "COM1 ... zuordnen" and "COM2 ... zuordnen" to a menu.
void addComPortActions(QMenu &menu, QWidget *parent, Prompts &prompts);

// Makes a window's COM choice the place where COM1 and COM2 are mapped to devices: its context
// menu offers the choice beside the usual editing actions, and its tooltip, shown fresh each
// time, adds which device each port stands for now to the tooltip the box already has.
// Changes no place or size of any control.
void attachComPortChoice(QComboBox *box, Prompts &prompts);

// The tooltip of a COM choice: its own text, if any, then the devices of COM1 and COM2 and
// where the choice is made.
QString comChoiceTooltip(const QString &ownText);

} // namespace tarvik
