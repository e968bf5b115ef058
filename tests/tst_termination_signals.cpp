#include "platform/termination_signals.h"

#include <QtTest>

#include <csignal>

using tarvik::TerminationSignals;

class TerminationSignalsTest : public QObject {
    Q_OBJECT

  private slots:
    void signalReachesTheEventLoop_data();
    void signalReachesTheEventLoop();
};

void TerminationSignalsTest::signalReachesTheEventLoop_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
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

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "tst_termination_signals.moc"
