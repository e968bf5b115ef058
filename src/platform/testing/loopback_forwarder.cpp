// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/loopback_forwarder.h"

#include "platform/testing/loopback_address.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace tarvik::testing {

// The listener binds to port 0 so the kernel picks a free port, read back into port_. The thread
// starts last because run() reads listener_ and port_.
LoopbackForwarder::LoopbackForwarder(int targetPort) : targetPort_(targetPort) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    if (bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0)
        qFatal("the forwarder cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

LoopbackForwarder::~LoopbackForwarder() {
    // run() checks ending_ after each poll, which times out after 20 ms, so join waits about that
    // long plus one pass. The listener is closed only after the thread has stopped polling it.
    ending_.store(true);
    thread_.join();
    ::close(listener_);
}

QString LoopbackForwarder::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

// One thread relays every link with a single poll per pass over the listener and both sockets of
// each link.
void LoopbackForwarder::run() {
    // Each connection as the pair (from the client, to the target).
    std::vector<std::pair<int, int>> links;
    // Removing link i shifts the later links down by one, which is why callers go backward or
    // always drop index 0.
    const auto drop = [&links](std::size_t i) {
        ::close(links[i].first);
        ::close(links[i].second);
        links.erase(links.begin() + std::ptrdiff_t(i));
    };
    while (!ending_.load()) {
        const Mode mode = mode_.load();
        // In Cut mode every open link is closed at the start of each pass, and new ones are
        // refused below.
        if (mode == Mode::Cut)
            while (!links.empty())
                drop(0);
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (const auto &[client, target] : links) {
            fds.push_back({client, POLLIN, 0});
            fds.push_back({target, POLLIN, 0});
        }
        // A timeout or failed poll just starts the next pass, which reads ending_ and the mode
        // again.
        if (poll(fds.data(), nfds_t(fds.size()), 20) <= 0)
            continue;
        // Only links present at poll time have entries in fds. A link accepted below is appended
        // after them and is first polled on the next pass.
        const std::size_t polled = links.size();
        if (fds[0].revents & POLLIN) {
            const int client = accept(listener_, nullptr, nullptr);
            const int target = socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = loopback(targetPort_);
            // The mode as it is now: restore() may have come during the poll.
            if (mode_.load() != Mode::Cut &&
                ::connect(target, reinterpret_cast<const sockaddr *>(&address), sizeof address) ==
                    0) {
                links.emplace_back(client, target);
            } else {
                ::close(client);
                ::close(target);
            }
        }
        // Link i owns fds[1 + 2*i] (client) and fds[2 + 2*i] (target); with two links, fds[3] and
        // fds[4] belong to link 1. Going backward means drop(i) shifts only links already handled.
        for (std::size_t i = polled; i-- > 0;) {
            for (const bool fromClient : {true, false}) {
                const pollfd &fd = fds[1 + 2 * i + (fromClient ? 0 : 1)];
                // POLLHUP and POLLERR are handled like POLLIN, so the read below returns 0 or an
                // error and the link is dropped.
                if (!(fd.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char bytes[4096];
                const ssize_t read = ::read(fd.fd, bytes, sizeof bytes);
                // Either side closing closes both sockets. The break skips the other direction of
                // a link that is gone.
                if (read <= 0) {
                    drop(i);
                    break;
                }
                const int to = fromClient ? links[i].second : links[i].first;
                // In a mode other than Forward the bytes are read and thrown away, so the
                // connection stays open but nothing passes. A short write drops the link.
                if (mode_.load() == Mode::Forward &&
                    ::write(to, bytes, std::size_t(read)) != read) {
                    drop(i);
                    break;
                }
            }
        }
    }
    // Links still open when the thread ends are closed before it returns.
    while (!links.empty())
        drop(0);
}

} // namespace tarvik::testing
