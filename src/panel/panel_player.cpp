#include "panel/panel_player.h"

#include "common/station_settings.h"
#include "panel/command_history.h"
#include "panel/panel_window.h"
#include "player/player.h"

#include <memory>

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
    panel.setCommandHandler([&panel, &player, running](const QString &commandCode) {
        *running = {QDateTime::currentDateTime(), commandCode, panel.pttTicked()};
        panel.setSequenceRunning(true);
        // The station's settings as stored now: the dialog may have changed them.
        player.waveausgabe(commandCode, panel, loadStationSettings());
    });
    QObject::connect(&player, &Player::finished, &panel,
                     [&panel, &prompts, running, played](const SequenceEnd &end) {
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
