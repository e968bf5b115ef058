// Measures how long the keyers take to key and release (run through bench/keyers; asserts
// nothing):
//   tarvik16-keyer-bench [RUNS]
// cat    CAT keying through Hamlib against a real rigctld (dummy rig, CAT keying) on
//        127.0.0.1: the time from key() or unkey() to rigctld reporting the new PTT state,
//        asked in a tight loop over a second connection (each question takes its own round
//        trip, so the figures include up to one of them). Hamlib waits 50 ms after each
//        release before it answers, and rigctld does so holding the rig: its state is then
//        seen only after that wait, though the release took effect at once

// cm108  the CM108 keyer against a FIFO standing in for /dev/hidrawN: the time from key() or
//        unkey() to the report being readable
// For each: RUNS changes (default 20) of each kind, 300 ms apart so that each finds the keyer
// idle as a sequence's start and end do, median, minimum and maximum in ms, and how long
// key() and unkey() themselves took (they must not wait for the device).

#include "platform/cm108_keyer.h"
#include "platform/hamlib_keyer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tarvik;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const char *what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("  %-14s median %7.2f ms   min %7.2f   max %7.2f   (%zu)\n", what,
                values[values.size() / 2], values.front(), values.back(), values.size());
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    return address;
}

int freePort() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

int connectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

char askPtt(int fd) {
    if (::write(fd, "t\n", 2) != 2)
        return '?';
    char answer[16];
    qsizetype got = 0;
    while (got < qsizetype(sizeof answer) && (got == 0 || answer[got - 1] != '\n')) {
        const ssize_t n = ::read(fd, answer + got, sizeof answer - size_t(got));
        if (n <= 0)
            return '?';
        got += n;
    }
    return answer[0];
}

// Changes the keyer's state RUNS times each way and times each change until seen arrives.
void measure(Keyer &keyer, int runs, const std::function<bool(bool keyed)> &seen) {
    std::vector<double> keyed, released, keyCall, unkeyCall;
    for (int run = 0; run < runs; ++run) {
        for (const bool on : {true, false}) {
            const auto start = Clock::now();
            if (on)
                keyer.key();
            else
                keyer.unkey();
            (on ? keyCall : unkeyCall).push_back(msSince(start));
            const QDeadlineTimer deadline(3000);
            while (!seen(on) && !deadline.hasExpired()) {
            }
            if (deadline.hasExpired()) {
                std::printf("  no change seen within 3 s\n");
                return;
            }
            (on ? keyed : released).push_back(msSince(start));
            const QDeadlineTimer settled(300);
            while (!settled.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    print("key", keyed);
    print("unkey", released);
    print("key() call", keyCall);
    print("unkey() call", unkeyCall);
}

void cat(int runs) {
    const int port = freePort();
    QProcess rigctld;
    rigctld.start(QStringLiteral("rigctld"),
                  {"-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", QString::number(port)});
    if (!rigctld.waitForStarted()) {
        std::printf("cat: rigctld does not start (scripts/setup installs libhamlib-utils)\n");
        return;
    }
    int watcher = -1;
    const QDeadlineTimer deadline(5000);
    while ((watcher = connectTo(port)) < 0 && !deadline.hasExpired())
        QThread::msleep(20);
    std::printf("cat (Hamlib model 2 to rigctld -m 1 -P RIG):\n");
    if (watcher >= 0) {
        HamlibKeyer keyer(2, QStringLiteral("127.0.0.1:%1").arg(port), 9600);
        keyer.acquire();
        measure(keyer, runs, [&](bool on) { return askPtt(watcher) == (on ? '1' : '0'); });
        keyer.release();
        ::close(watcher);
    }
    rigctld.terminate();
    rigctld.waitForFinished();
}

void cm108(int runs) {
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("hidraw0")).toLocal8Bit();
    mkfifo(path.constData(), 0600);
    const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    Cm108Keyer keyer(QString::fromLocal8Bit(path), 3);
    keyer.acquire();
    char report[5];
    (void)!::read(reader, report, sizeof report);
    std::printf("cm108 (GPIO 3, a FIFO for /dev/hidrawN):\n");
    measure(keyer, runs, [&](bool on) {
        return ::read(reader, report, sizeof report) == 5 && report[2] == (on ? 4 : 0);
    });
    keyer.release();
    ::close(reader);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    cat(runs);
    cm108(runs);
    return 0;
}
