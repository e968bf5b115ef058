#pragma once

namespace tarvik {

class PanelWindow;
class Player;
class Prompts;

// Connects the panel to the player: a command button holds the controls that the sequence
// reads and plays its command; the sequence's end gives them back as they were and then
// reports its failures. Escape, closing the panel and "Programm beenden" stop a running
// sequence first.
void connectPlayer(PanelWindow &panel, Player &player, Prompts &prompts);

} // namespace tarvik
