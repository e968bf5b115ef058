#pragma once

#include <functional>

namespace tarvik {

class PanelWindow;
class Player;
class Prompts;
struct PlayedCommand;

// Connects the panel to the player: a command button holds the controls that the sequence
// reads and plays its command with the stored station settings; the sequence's end gives them back
// as they were and then reports its failures. Escape, closing the panel and "Programm beenden" stop
// a running sequence first. Each command that ends is handed to `played`, when given, with how it
// was keyed and how it ended. Station settings that cannot be read are told at once and again
// when they change; while the keying cannot be read, every command is refused.
void connectPlayer(PanelWindow &panel, Player &player, Prompts &prompts,
                   std::function<void(const PlayedCommand &)> played = {});

} // namespace tarvik
