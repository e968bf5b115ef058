// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rig models Hamlib can drive.

#include <QList>
#include <QString>

namespace tarvik {

// One rig model Hamlib can drive: its number, as the settings keep it, and its maker and name.
struct RigModelEntry {
    int model = 0;
    QString name; // "Yaesu FT-991"
};

// Every model of the installed Hamlib, sorted by name; read at the first call.
QList<RigModelEntry> hamlibRigModels();

} // namespace tarvik
