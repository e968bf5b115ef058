// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// tarvik16-ctl serve: the panel in a browser.

#include "ctl/ctl_arguments.h"

namespace tarvik {

struct CtlSeams;

// Serves the panel's page and API (ServiceCore, WebServer) until SIGTERM, SIGINT or SIGHUP,
// then stops what plays and releases the transmitter. Refuses to start, before it listens:
// with status 2 for an address other than loopback without TLS or one it cannot read; with
// status 1 while no user exists or when the port cannot be had; with status 5 when the
// repeater's settings, the users' file or the certificate cannot be read.
int runServe(const CtlArguments &arguments, CtlSeams &seams);

} // namespace tarvik
