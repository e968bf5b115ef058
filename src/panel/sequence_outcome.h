// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a played sequence's end counts for the command history and for the command queue, the same
// for the panel and the browser service.

#include "panel/command_history.h"
#include "panel/command_queue.h"
#include "player/player.h"

namespace tarvik {

// Drained is played, Busy not sent (nothing sounded), Stopped and Failed as they are.
PlayedCommand::End playedEnd(SequenceEnd::Way way);
// A sequence that never got the transmitter counts as failed: the next waiting command still
// plays, with a wait of its own.
CommandQueue::Ending queueEnding(SequenceEnd::Way way);

} // namespace tarvik
