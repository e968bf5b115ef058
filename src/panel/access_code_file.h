// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The file DTMF_CODE.INI: the panel's start character, access codes and player settings.

#include <QByteArray>
#include <QString>

#include <array>

namespace tarvik {

class ErrorTrap;

// The file that keeps the panel's start character, access codes and player settings from one
// run to the next: eleven values, one a line, in the current working directory.
inline const QString kAccessCodeFileName = QStringLiteral("DTMF_CODE.INI");

// The settings as the panel's controls hold them when they are saved.
struct AccessCodeSettings {
    QString startCharacter;
    std::array<QString, 6> accessCodes;
    int highspeed = 0; // 0 not ticked, 1 ticked, 2 greyed
    int pause = 1;     // 1 to 10
    int ptt = 0;       // 0 not ticked, 1 ticked, 2 greyed
    QString port;
    bool operator==(const AccessCodeSettings &) const = default;
};

// The start-up values as gathered from the file or the fallbacks, before the controls take
// them. A value the file does not hold stays empty (0 for PTT).
struct StartupValues {
    QString startCharacter;
    std::array<QString, 6> accessCodes;
    QString highspeed;
    QString pause;
    int ptt = 0;
    QString port;
};

// What the panel starts with when there is no file.
StartupValues fallbackStartupValues();

// Reads the file's values: seven texts, then Highspeed and pause as texts while the file goes
// on, then PTT as a whole number and the port as text while it still goes on. Each field is one
// step of `trap`; a field that cannot be read is reported and keeps its initial value.
StartupValues readAccessCodeFile(const QByteArray &bytes, ErrorTrap &trap);

// The eleven lines: texts without blanks at their ends, numbers in decimal.
QByteArray accessCodeFileBytes(const AccessCodeSettings &settings);

// Replaces the file in `folder` (whatever the letter case of its name there) or creates it.
// Throws Failure; the old file then stays as it was.
void writeAccessCodeFile(const QString &folder, const AccessCodeSettings &settings);

} // namespace tarvik
