// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/termination_signals.h"

#include <QtTest>

#include <cerrno>
#include <csignal>

using tarvik::TerminationSignals;

class TerminationSignalsTest : public QObject {
    Q_OBJECT

  private slots:
    void signalReachesTheEventLoop_data();
    void signalReachesTheEventLoop();
    void manySignalsBeforeTheEventLoopNeitherBlockNorTouchErrno();
};

void TerminationSignalsTest::signalReachesTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TerminationSignalsTest::signalReachesTheEventLoop() {
    QFETCH(int, signal);
    int calls = 0;
    const TerminationSignals termination([&] { ++calls; });

    // The process goes on: the handler runs later, from the event loop, not inside raise().
    QCOMPARE(std::raise(signal), 0);
    QCOMPARE(calls, 0);
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
}

// Far more signals than the line to the event loop holds bytes: each raise() returns, errno
// stays what the interrupted code had, and the handler still runs.
void TerminationSignalsTest::manySignalsBeforeTheEventLoopNeitherBlockNorTouchErrno() {
    int calls = 0;
    const TerminationSignals termination([&] { ++calls; });

    for (int i = 0; i < 100000; ++i) {
        errno = EDOM;
        QCOMPARE(std::raise(SIGTERM), 0);
        QCOMPARE(errno, EDOM);
    }
    QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 10000);
}

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "tst_termination_signals.moc"
