// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/dummy_rigctld.h"

#include "platform/testing/loopback_address.h"

#include <QDeadlineTimer>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvik::testing {
namespace {

// Tries one connection and returns its socket, or -1 when nothing accepts on the port yet. The
// socket is closed on failure, so the constructor's retry loop leaks none.
int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

// Binding to port 0 makes the kernel pick a free port, which getsockname reads back before the
// probe is closed.
int freeLoopbackPort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// port_ is declared before process_ and watcher_, so it is set before the start arguments and the
// connect loop use it.
DummyRigctld::DummyRigctld() : port_(freeLoopbackPort()) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that aborts runs no destructor; a rigctld left behind would hold the test's output
    // open.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(QStringLiteral("rigctld"),
                   {"-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", QString::number(port_)});
    if (!process_.waitForStarted())
        qFatal("rigctld does not start (scripts/setup installs libhamlib-utils)");
    const QDeadlineTimer deadline(5000);
    // The first connection that succeeds shows that rigctld listens, and it becomes the watcher
    // that ptt() uses. It is retried every 20 ms for up to 5 s, about 250 tries.
    while ((watcher_ = connectTo(port_)) < 0 && !deadline.hasExpired())
        QThread::msleep(20);
    if (watcher_ < 0)
        qFatal("rigctld does not listen on port %d", port_);
}

DummyRigctld::~DummyRigctld() {
    // A process stopped by stop() keeps SIGTERM pending until it is continued. Without this,
    // waitForFinished would wait out its whole timeout.
    resume();
    ::close(watcher_);
    process_.terminate();
    process_.waitForFinished();
}

QString DummyRigctld::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

// Sends the "t" command on the watcher connection and reads the answer one byte at a time up to
// the newline. Each byte waits at most 3 s, so a stopped rigctld gives an empty or partial answer
// rather than a hang.
QByteArray DummyRigctld::ptt() const {
    if (::write(watcher_, "t\n", 2) != 2)
        return "write failed";
    QByteArray answer;
    char byte = 0;
    pollfd fd{watcher_, POLLIN, 0};
    while (!answer.endsWith('\n') && poll(&fd, 1, 3000) > 0 && ::read(watcher_, &byte, 1) == 1)
        answer += byte;
    return answer.trimmed();
}

void DummyRigctld::stop() {
    // SIGSTOP cannot be caught, so rigctld freezes with its connections still open: commands get
    // no answer rather than a refused connection.
    kill(pid_t(process_.processId()), SIGSTOP);
}

void DummyRigctld::resume() {
    kill(pid_t(process_.processId()), SIGCONT);
}

} // namespace tarvik::testing
