// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the service asks of the station: play a command, stop, tell what goes on. Implemented by
// StationRunner over the panel's queue and player, and by a recording one in tests.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tarvik {

// A command as the panel's waiting line names it.
struct NamedCommand {
    QString code;
    QString name;
};

// What goes on at the station, for the page: never an access code.
struct StationView {
    bool keyed = false;
    std::optional<NamedCommand> playing;
    QList<NamedCommand> waiting;
    QString line; // the panel's waiting line
    // "gespielt", "abgebrochen", "Fehler", "nicht gesendet"; empty before the first end
    QString lastOutcome;
    QString lastReport; // the failures of the last end as the panel reports them
};

// Who asked for a command, for the history.
struct Requester {
    QString user;
    QString address;
};

class StationControl {
  public:
    enum class Offer { Accepted, Full, Refused };

    virtual ~StationControl() = default;
    // A command code of the panel's buttons, played as the panel plays a click. Full: five
    // wait already; Refused: the station's settings do not allow playing (view().lastReport
    // says why).
    virtual Offer offer(const QString &code, const Requester &requester) = 0;
    // As Escape on the panel: the one playing stops, those waiting are dropped.
    virtual void stop() = 0;
    virtual StationView view() const = 0;
    // Called after every change of view().
    virtual void onChange(std::function<void()> changed) = 0;
};

} // namespace tarvik
