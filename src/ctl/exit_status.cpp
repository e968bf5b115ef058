// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/exit_status.h"

#include "platform/failure.h"

namespace tarvik {

// A reply timeout or a reply that is too long counts as the controller's (4); every other failure
// number counts as the port's (3).
int linkExitStatus(const Failure &failure) {
    switch (failure.number()) {
    case error::ReplyTimeout:
    case error::ReplyTooLong:
        return exit_status::Controller;
    default:
        return exit_status::Port;
    }
}

} // namespace tarvik
