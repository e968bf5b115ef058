// SPDX-License-Identifier: GPL-3.0-or-later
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
// key() and unkey() themselves took (key() must not wait for the device; CAT's unkey() waits,
// at most 2 s, for the rig to confirm the release).

#include "platform/cm108_keyer.h"
#include "platform/hamlib_keyer.h"
#include "platform/numeric_locale.h"
#include "platform/testing/dummy_rigctld.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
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
    testing::DummyRigctld rigctld;
    std::printf("cat (Hamlib model 2 to rigctld -m 1 -P RIG):\n");
    HamlibKeyer keyer(2, rigctld.address(), 9600);
    keyer.acquire();
    measure(keyer, runs, [&](bool on) { return rigctld.ptt() == (on ? "1" : "0"); });
    keyer.release();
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
    tarvik::useCNumericLocale();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    cat(runs);
    cm108(runs);
    return 0;
}
