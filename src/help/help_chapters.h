// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The anchors of the manual's chapters, one for each window and dialog.

#include <QString>
#include <QStringList>

// The manual's chapter of each window and dialog, by its anchor. The manual has a chapter for
// every one of them; a new window or dialog names its chapter here.
namespace tarvik::help {

inline const QString Panel = QStringLiteral("panel");
inline const QString Parameters = QStringLiteral("parameter");
inline const QString Ports = QStringLiteral("schnittstellen");
inline const QString Station = QStringLiteral("sender-und-ton");
inline const QString Repeaters = QStringLiteral("relais");
// tarvik16-ctl serve has no window: its chapter is reached from the contents and `man`.
inline const QString Browser = QStringLiteral("fernbedienung");
inline const QString Compare = QStringLiteral("vergleichen");
inline const QString History = QStringLiteral("verlauf");
inline const QString About = QStringLiteral("ueber");
inline const QString ErrorNumbers = QStringLiteral("fehlernummern");

// Every chapter above: a new one goes here too.
inline const QStringList all{Panel,   Parameters, Ports,   Station, Repeaters,
                             Browser, Compare,    History, About,   ErrorNumbers};

} // namespace tarvik::help
