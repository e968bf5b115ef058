// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl devices: the sound outputs, serial ports and hidraw devices present.

#include "platform/hidraw_list.h"
#include "platform/serial_port_list.h"
#include "platform/sound_outputs.h"

#include <QByteArray>
#include <QList>

namespace tarvik {

struct CtlSeams;

// What the devices command lists.
struct DeviceLists {
    QList<SoundOutputEntry> soundOutputs;
    QList<SerialPortEntry> serialPorts;
    QList<HidrawEntry> hidraw;
};

// One line per device: kind ("sound", "serial", "hidraw"), the name the settings take, and the
// description, separated by tabs. A tab or line break inside a field becomes a blank, so that
// each line splits into its three fields.
QByteArray deviceLines(const DeviceLists &lists);

// tarvik16-ctl devices: the devices present now, on the standard output.
int runDevices(CtlSeams &seams);

} // namespace tarvik
