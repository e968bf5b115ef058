// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A TCP forwarder on the loopback that a test can cut or silence, standing for the link to a rig.

#include <QString>

#include <atomic>
#include <thread>

namespace tarvik::testing {

// A TCP forwarder on a free port of 127.0.0.1 to another port there, on a thread of its own so
// that it goes on forwarding while the test's own thread waits. It stands for the link to a
// rig: cut() drops every connection and refuses new ones, silence() keeps them but lets
// nothing through, restore() forwards again.
class LoopbackForwarder {
  public:
    explicit LoopbackForwarder(int targetPort);
    ~LoopbackForwarder();
    LoopbackForwarder(const LoopbackForwarder &) = delete;
    LoopbackForwarder &operator=(const LoopbackForwarder &) = delete;

    // "127.0.0.1:PORT", as Hamlib's network model takes it.
    QString address() const;

    void cut() { mode_.store(Mode::Cut); }
    void silence() { mode_.store(Mode::Silent); }
    void restore() { mode_.store(Mode::Forward); }

  private:
    enum class Mode { Forward, Silent, Cut };
    void run();

    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<Mode> mode_{Mode::Forward};
    std::atomic<bool> ending_{false};
    std::thread thread_;
};

} // namespace tarvik::testing
