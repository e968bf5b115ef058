// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The exit statuses of tarvik16-ctl.

namespace tarvik {

class Failure;

// The exit statuses of tarvik16-ctl, so that a script can tell what went wrong.
namespace exit_status {
inline constexpr int Success = 0;
inline constexpr int OtherFailure = 1; // the sound output, an internal error
inline constexpr int Usage = 2;        // a command line the program does not take
inline constexpr int Port = 3;         // the port is missing, in use, or the line failed
inline constexpr int Controller = 4;   // no reply in time, or no reply that can be used
inline constexpr int File = 5;         // a file that cannot be read, written or used
inline constexpr int MayBeKeyed = 6;   // the release of the transmitter was never confirmed
inline constexpr int Busy = 7; // "Sender belegt": another program held the transmitter throughout
inline constexpr int Stopped = 130; // SIGINT or SIGTERM ended a sequence, as a shell counts it
} // namespace exit_status

// The status of a failure on the controller link: the controller's when it did not answer
// properly, the port's otherwise.
int linkExitStatus(const Failure &failure);

} // namespace tarvik
