#include "panel/panel_player.h"

#include "panel/panel_window.h"
#include "panel/player.h"

namespace tarvik {

void connectPlayer(PanelWindow &panel, Player &player) {
    panel.setCommandHandler([&panel, &player](const QString &commandCode) {
        panel.setSequenceRunning(true);
        player.waveausgabe(commandCode, panel);
    });
    QObject::connect(&player, &Player::finished, &panel,
                     [&panel] { panel.setSequenceRunning(false); });
    panel.setSequenceStopper([&player] { player.stop(); });
}

} // namespace tarvik
