// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state the page shows, as JSON: the buttons, what plays and waits, the last end, the user.

#include "panel/button_labels.h"
#include "service/sessions.h"
#include "service/station_control.h"

#include <QByteArray>
#include <QJsonArray>

namespace tarvik {

// The panel's buttons and groups as the page shows them: the output captions of Button.txt
// where it renames them, captions with their runs of blanks made one. Command codes only:
// the access codes stay at the station.
QJsonArray panelGroupsJson(const OutputCaptions &outputCaptions);

// {"benutzer":{"name","rolle"},"gruppen":[{"nummer","beschriftung","farbe","tasten":[{"code",
// "beschriftung"}]}],"getastet","spielt":{"code","name"}|null,"wartet":[{"code","name"}],
// "zeile","ergebnis","bericht"}
QByteArray stateJson(const QJsonArray &groups, const StationView &view, const SessionUser &user);

// The caption of a command's button as the panel shows it.
QString shownCaption(const QString &code, const OutputCaptions &outputCaptions);

// The captions of the six outputs, from Button.txt in `folder` where it has them.
OutputCaptions outputCaptionsIn(const QString &folder);

} // namespace tarvik
