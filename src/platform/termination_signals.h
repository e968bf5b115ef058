// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SIGTERM, SIGINT and SIGHUP, turned into a call on the event loop's thread.

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tarvik {

// Turns SIGTERM, SIGINT and SIGHUP (a closed terminal, a logout) into a call of `handler` on
// the thread of the event loop, where it may do what a signal handler may not (lower a serial
// line, close windows). Only one may exist at a time.
class TerminationSignals : public QObject {
  public:
    explicit TerminationSignals(std::function<void()> handler, QObject *parent = nullptr);
    ~TerminationSignals() override;

  private:
    std::function<void()> handler_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace tarvik
