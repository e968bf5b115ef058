// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvik {
namespace {

// The signal handler writes one byte into the first socket; the event loop reads the second.
int sockets[2] = {-1, -1};

// The write end does not block: when signals come faster than the event loop reads, the bytes
// already waiting say enough. errno is the interrupted code's, not the handler's.
void onSignal(int) {
    const int interruptedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(sockets[0], &byte, 1);
    errno = interruptedErrno;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> handler, QObject *parent)
    : QObject(parent), handler_(std::move(handler)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return;
    ::fcntl(sockets[0], F_SETFL, ::fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // Signals that came together are one request to end.
        char bytes[256];
        [[maybe_unused]] const ssize_t n = ::read(sockets[1], bytes, sizeof bytes);
        if (handler_)
            handler_();
    });
    setHandler(onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    setHandler(SIG_DFL);
    delete notifier_;
    ::close(sockets[0]);
    ::close(sockets[1]);
    sockets[0] = sockets[1] = -1;
}

} // namespace tarvik
