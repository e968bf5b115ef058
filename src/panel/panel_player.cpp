#include "panel/panel_player.h"

#include "panel/panel_window.h"
#include "panel/player.h"

namespace tarvik {

void connectPlayer(PanelWindow &panel, Player &player, Prompts &prompts) {
    panel.setCommandHandler([&panel, &player](const QString &commandCode) {
        panel.setSequenceRunning(true);
        player.waveausgabe(commandCode, panel);
    });
    QObject::connect(&player, &Player::finished, &panel,
                     [&panel, &prompts](const SequenceEnd &end) {
                         panel.setSequenceRunning(false);
                         reportSequenceEnd(prompts, end);
                     });
    panel.setSequenceStopper([&player] { player.stop(); });
}

} // namespace tarvik
