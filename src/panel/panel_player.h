// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The panel connected to the player: a click plays its command, or makes it wait its turn.

#include <functional>

namespace tarvik {

class PanelWindow;
class Player;
class Prompts;
struct PlayedCommand;

// Connects the panel to the player: a command button plays its command with the station
// settings stored at the click, or, while another plays, makes it wait its turn (CommandQueue),
// named in the panel's waiting line. From the first command to the end of the last one waiting,
// the controls that the sequences read are held; each end reports its failures before the next
// command starts. Escape, closing the panel and "Programm beenden" drop those waiting and stop
// the one playing first. Each command that ends is handed to `played`, when given, with how it
// was keyed and how it ended. Station settings that cannot be read are told at once and again
// when they change; while the keying cannot be read, every command is refused.
void connectPlayer(PanelWindow &panel, Player &player, Prompts &prompts,
                   std::function<void(const PlayedCommand &)> played = {});

} // namespace tarvik
