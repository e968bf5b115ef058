// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The station as the service drives it: the panel's queue and player, with the panel's settings.

#include "panel/access_code_file.h"
#include "panel/button_labels.h"
#include "panel/command_queue.h"
#include "player/player.h"
#include "service/station_control.h"
#include "station/station_settings_notice.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace tarvik {

class SerialPort;
class SoundOutput;
class TransmitterLock;

// Plays the browser's commands as the panel plays its clicks: composed with the repeater's
// access codes and settings of the start (`settings`), with the station settings of "Sender
// und Ton" as stored at the moment of the request, through the panel's queue (five wait at
// most; a stop drops them) and the panel's player (transmit limit, the release of the
// transmitter). Each command that ends joins the repeater's command history with who asked
// for it and from where; its failures are kept as the last report, as the panel would show
// them.
class StationRunner : public StationControl {
  public:
    // transmitter: taken by each sequence, as the panel's and tarvik16-ctl play's are.
    StationRunner(SoundOutput &sound, SerialPort &pttPort, TransmitterLock &transmitter,
                  const AccessCodeSettings &settings, std::function<OutputCaptions()> captions,
                  std::function<void(const QString &line)> history);
    ~StationRunner() override;

    Offer offer(const QString &code, const Requester &requester) override;
    void stop() override;
    StationView view() const override;
    void onChange(std::function<void()> changed) override { changed_ = std::move(changed); }

    Player &player() { return *player_; }

  private:
    class Controls;
    class Collector;
    void tell() const;
    void finished(const SequenceEnd &end);

    std::unique_ptr<Controls> controls_;
    std::unique_ptr<Collector> collector_;
    std::unique_ptr<StationSettingsNotice> notice_;
    std::unique_ptr<Player> player_;
    CommandQueue queue_;
    std::function<OutputCaptions()> captions_;
    std::function<void(const QString &)> history_;
    std::function<void()> changed_;
    bool keyed_ = false;
    std::optional<NamedCommand> playing_;
    Requester requester_;      // who asked for the command playing
    QList<Requester> pending_; // who asked for those offered and not started, in their order
    QueuedCommand running_;
    bool runningKeyed_ = false;
    QString lastOutcome_;
    QString lastReport_;
};

} // namespace tarvik
