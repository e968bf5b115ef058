// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where COM1 and COM2 lead: the variables, the operator's stored choice, the default device.

#include <QString>

namespace tarvik {

// Where the program's COM1 and COM2 lead: one mapping for every program of ours, windows or
// not. Reads the variables and the stored choice afresh at each call, so that a choice made in
// one window holds for the next opening anywhere.
struct ComDevice {
    enum class Source { Variable, Stored, Default };
    QString path;
    Source source = Source::Default;
};

// COMn (n from 1): the device in the variable TARVIK_COMn when it is set and not empty (tests
// and scripts rely on it), else the device the operator stored, else /dev/ttyS(n-1), the n-th
// serial port of the machine. On Windows the port of that name. A name that is not "COM" and
// a number from 1 up throws Failure(PortNotFound).
ComDevice comDevice(const QString &portName);
QString comDevicePath(const QString &portName);

// The device a port stands for when neither the variable nor a stored choice says otherwise.
QString defaultComDevicePath(const QString &portName);
// The device the operator stored for a port; empty when he stored none.
QString storedComDevice(const QString &portName);

// The variable that overrides the stored choice of a port, "TARVIK_COM1" for "COM1".
QString comVariable(const QString &portName);

// Keeps the operator's device for a port in his configuration
// ($XDG_CONFIG_HOME/tarvik16/tarvik16.conf); an empty path forgets it, so the default holds.
void storeComDevice(const QString &portName, const QString &path);

// The file that keeps the operator's choices.
QString configurationFile();

// One line a port for the COM choice's tooltip, such as "COM1 = /dev/ttyUSB0 (gewählt)".
QString comDevicesText();

} // namespace tarvik
