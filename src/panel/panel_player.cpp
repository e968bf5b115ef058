// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panel_player.h"

#include "panel/command_history.h"
#include "panel/command_queue.h"
#include "panel/panel_window.h"
#include "panel/sequence_outcome.h"
#include "platform/release_retries.h"
#include "player/player.h"
#include "station/com_box_port.h"
#include "station/station_settings.h"
#include "station/station_settings_notice.h"

#include <memory>
#include <utility>

namespace tarvik {
void connectPlayer(PanelWindow &panel, Player &player, Prompts &prompts,
                   std::function<void(const PlayedCommand &)> played) {
    const auto running = std::make_shared<PlayedCommand>();
    // Told at once, so that the operator hears of a damaged file before the first command.
    const auto notice = std::make_shared<StationSettingsNotice>(prompts);
    notice->admitsAtStart(readStationSettings());
    // The ending of a running probe; empty while a command plays.
    const auto probeEnded = std::make_shared<std::function<void()>>();
    const auto queue = std::make_shared<CommandQueue>(
        [&panel, &player, running](const QueuedCommand &command) {
            *running = {QDateTime::currentDateTime(), command.code, command.caption,
                        panel.pttTicked() ? PlayedCommand::Keying::Keyed
                                          : PlayedCommand::Keying::NotTicked};
            player.play(command.sequence, panel, command.station);
        },
        [&panel](const CommandQueue &changed) {
            panel.setSequenceRunning(changed.busy());
            panel.setWaitingLine(changed.line());
        });
    panel.setCommandHandler(
        [&panel, queue, notice](const QString &commandCode, const QString &caption) {
            // Composed with the entries and the station's settings as they are now: the dialog may
            // change the settings while the command waits.
            const StoredStation stored = readStationSettings();
            if (!notice->admits(stored))
                return;
            queue->offer({commandCode, waitingName(commandCode, caption),
                          composeSequence(commandCode, panel.entries()), stored.settings, caption});
        });
    // The probe plays all 16 keys through the panel's player, so that it keys as a command
    // would: by the chosen method on the panel's port, and only while PTT is ticked.
    panel.setStationProbe(
        StationProbe{[&panel, &player, probeEnded, queue](const StationSettings &station,
                                                          std::function<void()> ended) {
                         if (player.isPlaying() || queue->busy()) {
                             ended();
                             return;
                         }
                         *probeEnded = std::move(ended);
                         player.play(kProbeKeys, panel, station);
                     },
                     [&player] { player.stop(); }, [&panel] { return panel.pttTicked(); },
                     [&panel] { return comBoxPortName(panel.portText()); }});
    // A failure is reported before the next command starts, so that each report stands by
    // itself and the operator can still stop the rest.
    QObject::connect(&player, &Player::finished, &panel,
                     [&prompts, running, played, probeEnded, queue](const SequenceEnd &end) {
                         if (*probeEnded) {
                             const std::function<void()> ended = std::exchange(*probeEnded, {});
                             reportSequenceEnd(prompts, end);
                             ended();
                             return;
                         }
                         if (played) {
                             if (end.keying == SequenceEnd::Keying::Failed)
                                 running->keying = PlayedCommand::Keying::Failed;
                             running->end = playedEnd(end.way);
                             running->waited = end.waited;
                             played(*running);
                         }
                         reportSequenceEnd(prompts, end);
                         queue->ended(queueEnding(end.way));
                     });
    // The wait for another program's sequence shows in the waiting line; a probe's does not,
    // since its dialog tells how the probe ended.
    QObject::connect(&player, &Player::waiting, &panel, [probeEnded, queue](const QString &holder) {
        if (!*probeEnded)
            queue->waitsForTransmitter(holder);
    });
    QObject::connect(&player, &Player::waitEnded, &panel, [queue] { queue->gotTransmitter(); });
    panel.setSequenceStopper([&player, queue] {
        queue->dropWaiting();
        player.stop();
    });
    // A release not confirmed stays in sight until one is.
    ReleaseRetries &retries = ReleaseRetries::instance();
    QObject::connect(&retries, &ReleaseRetries::changed, &panel,
                     [&panel, &retries] { panel.setTransmitterWarning(retries.mayBeKeyed()); });
    panel.setTransmitterWarning(retries.mayBeKeyed());
}

} // namespace tarvik
