// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The outside world of tarvik16-ctl, passed in: the real one by the program, recording ones by the
// tests.

#include "parameters/reply_wait.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tarvik {

class Prompts;
class SerialPort;
class SoundOutput;
class TransmitterLock;

// The outside world of tarvik16-ctl: the program passes the real ones, tests recording ones.
struct CtlSeams {
    SerialPort &linkPort; // the controller link
    SerialPort &pttPort;  // keying the transmitter
    SoundOutput &sound;
    TransmitterLock &transmitter;                   // taken by each sequence of play
    Prompts &prompts;                               // every message, in the program's German texts
    std::function<void(const QByteArray &)> output; // the standard output
    ReplyWaitTiming timing{};
    QString workingFolder; // where play finds DTMF_CODE.INI
};

} // namespace tarvik
