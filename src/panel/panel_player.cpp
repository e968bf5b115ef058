#include "panel/panel_player.h"

#include "common/com_box_port.h"
#include "common/station_settings.h"
#include "panel/command_history.h"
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

} // namespace

void connectPlayer(PanelWindow &panel, Player &player, Prompts &prompts,
                   std::function<void(const PlayedCommand &)> played) {
    const auto running = std::make_shared<PlayedCommand>();
    // The ending of a running probe; empty while a command plays.
    const auto probeEnded = std::make_shared<std::function<void()>>();
    panel.setCommandHandler([&panel, &player, running](const QString &commandCode) {
        *running = {QDateTime::currentDateTime(), commandCode, panel.pttTicked()};
        panel.setSequenceRunning(true);
        // The station's settings as stored now: the dialog may have changed them.
        player.play(composeSequence(commandCode, panel.entries()), panel, loadStationSettings());
    });
    // The probe plays all 16 keys through the panel's player, so that it keys as a command
    // would: by the chosen method on the panel's port, and only while PTT is ticked.
    panel.setStationProbe(StationProbe{
        [&panel, &player, probeEnded](const StationSettings &station, std::function<void()> ended) {
            if (player.isPlaying()) {
                ended();
                return;
            }
            *probeEnded = std::move(ended);
            player.play(kProbeKeys, panel, station);
        },
        [&player] { player.stop(); }, [&panel] { return panel.pttTicked(); },
        [&panel] { return comBoxPortName(panel.portText()); }});
    QObject::connect(&player, &Player::finished, &panel,
                     [&panel, &prompts, running, played, probeEnded](const SequenceEnd &end) {
                         if (*probeEnded) {
                             const std::function<void()> ended = std::exchange(*probeEnded, {});
                             reportSequenceEnd(prompts, end);
                             ended();
                             return;
                         }
                         panel.setSequenceRunning(false);
                         if (played) {
                             running->end = commandEnd(end.way);
                             played(*running);
                         }
                         reportSequenceEnd(prompts, end);
                     });
    panel.setSequenceStopper([&player] { player.stop(); });
}

} // namespace tarvik
