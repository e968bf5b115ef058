// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/sequence_outcome.h"

namespace tarvik {

// Busy maps to NotSent because nothing sounded. Drained leaves the switch and reaches the final
// return as Played.
PlayedCommand::End playedEnd(SequenceEnd::Way way) {
    switch (way) {
    case SequenceEnd::Way::Stopped:
        return PlayedCommand::End::Stopped;
    case SequenceEnd::Way::Failed:
        return PlayedCommand::End::Failed;
    case SequenceEnd::Way::Busy:
        return PlayedCommand::End::NotSent;
    case SequenceEnd::Way::Drained:
        break;
    }
    return PlayedCommand::End::Played;
}

// Busy counts as Failed for the queue, like any failure, so the next waiting command still plays
// with a wait of its own; only Stopped stays Stopped.
CommandQueue::Ending queueEnding(SequenceEnd::Way way) {
    switch (way) {
    case SequenceEnd::Way::Stopped:
        return CommandQueue::Ending::Stopped;
    case SequenceEnd::Way::Failed:
    case SequenceEnd::Way::Busy:
        return CommandQueue::Ending::Failed;
    case SequenceEnd::Way::Drained:
        break;
    }
    return CommandQueue::Ending::Played;
}

} // namespace tarvik
