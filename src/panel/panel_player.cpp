#include "panel/panel_player.h"

#include "common/station_settings.h"
#include "panel/command_history.h"
#include "panel/command_queue.h"
#include "panel/panel_window.h"
#include "player/player.h"

#include <memory>
#include <utility>

namespace tarvik {
namespace {

PlayedCommand::End commandEnd(SequenceEnd::Way way) {
    switch (way) {
    case SequenceEnd::Way::Stopped:
        return PlayedCommand::End::Stopped;
    case SequenceEnd::Way::Failed:
        return PlayedCommand::End::Failed;
    case SequenceEnd::Way::Drained:
        break;
    }
    return PlayedCommand::End::Played;
}

CommandQueue::Ending queueEnding(SequenceEnd::Way way) {
    switch (way) {
    case SequenceEnd::Way::Stopped:
        return CommandQueue::Ending::Stopped;
    case SequenceEnd::Way::Failed:
        return CommandQueue::Ending::Failed;
    case SequenceEnd::Way::Drained:
        break;
    }
    return CommandQueue::Ending::Played;
}

} // namespace

void connectPlayer(PanelWindow &panel, Player &player, Prompts &prompts,
                   std::function<void(const PlayedCommand &)> played) {
    const auto running = std::make_shared<PlayedCommand>();
    // The ending of a running probe; empty while a command plays.
    const auto probeEnded = std::make_shared<std::function<void()>>();
    const auto queue = std::make_shared<CommandQueue>(
        [&panel, &player, running](const QueuedCommand &command) {
            *running = {QDateTime::currentDateTime(), command.code, panel.pttTicked()};
            player.play(command.sequence, panel, command.station);
        },
        [&panel](const CommandQueue &changed) {
            panel.setSequenceRunning(changed.busy());
            panel.setWaitingLine(changed.line());
        });
    panel.setCommandHandler([&panel, queue](const QString &commandCode, const QString &caption) {
        // Composed with the entries and the station's settings as they are now: the dialog may
        // change the settings while the command waits.
        queue->offer({commandCode, waitingName(commandCode, caption),
                      composeSequence(commandCode, panel.entries()), loadStationSettings()});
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
                     [&player] { player.stop(); }});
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
                             running->end = commandEnd(end.way);
                             played(*running);
                         }
                         reportSequenceEnd(prompts, end);
                         queue->ended(queueEnding(end.way));
                     });
    panel.setSequenceStopper([&player, queue] {
        queue->dropWaiting();
        player.stop();
    });
}

} // namespace tarvik
