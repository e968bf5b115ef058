// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// rigctld with Hamlib's dummy rig on a free loopback port, for tests.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace tarvik::testing {

// A port of 127.0.0.1 that nobody listens on right now.
int freeLoopbackPort();

// rigctld -m 1 -P RIG: Hamlib's dummy rig, keyed by CAT command, served on a free port of
// 127.0.0.1, with a connection of its own to ask its PTT state. Ends the program (qFatal) when
// rigctld cannot be started or does not listen within 5 s. Stopping it (SIGSTOP) stands for a
// rig that no longer answers. It ends with the test, even one that aborts.
class DummyRigctld {
  public:
    DummyRigctld();
    ~DummyRigctld();
    DummyRigctld(const DummyRigctld &) = delete;
    DummyRigctld &operator=(const DummyRigctld &) = delete;

    // "127.0.0.1:PORT", as Hamlib's network model takes it.
    QString address() const;
    int port() const { return port_; }
    // "1" while the rig is keyed, "0" while not.
    QByteArray ptt() const;

    void stop();
    void resume();

  private:
    int port_;
    QProcess process_;
    int watcher_ = -1;
};

} // namespace tarvik::testing
