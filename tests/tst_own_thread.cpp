// SPDX-License-Identifier: GPL-3.0-or-later
// A worker on a thread of its own is deleted, with its thread, exactly once however the thread's
// end falls against the owner's bounded wait for it: before the wait, during it, right at its
// limit, after it, and after the event loop has already deleted the thread. A second deletion
// shows as a count of two, or aborts the test under AddressSanitizer.

#include "platform/own_thread.h"

#include <QtTest>

#include <atomic>
#include <chrono>

using namespace tarvik;
using namespace std::chrono_literals;

namespace {

// Ends its thread after a pause, as a rig ends its thread once Hamlib lets go of it.
class Worker : public QObject {
  public:
    Worker(std::atomic<int> &deleted, std::atomic<int> &deletedElsewhere)
        : deleted_(deleted), deletedElsewhere_(deletedElsewhere) {}
    ~Worker() override {
        if (QThread::currentThread() != thread())
            ++deletedElsewhere_;
        ++deleted_;
    }
    void endThreadAfter(std::chrono::milliseconds pause) {
        QThread::msleep(quint64(pause.count()));
        QThread::currentThread()->quit();
    }

  private:
    std::atomic<int> &deleted_;
    std::atomic<int> &deletedElsewhere_;
};

// One worker on its own thread, and how often each was deleted.
struct Started {
    Started() {
        auto *worker = new Worker(workersDeleted, workersDeletedElsewhere);
        thread = startOwnThread(worker);
        QObject::connect(thread, &QObject::destroyed, [this] { ++threadsDeleted; });
        this->worker = worker;
    }
    void endAfter(std::chrono::milliseconds pause) {
        QMetaObject::invokeMethod(worker,
                                  [worker = worker, pause] { worker->endThreadAfter(pause); });
    }
    Worker *worker;
    QPointer<QThread> thread;
    std::atomic<int> workersDeleted{0};
    std::atomic<int> workersDeletedElsewhere{0};
    int threadsDeleted = 0;
};

} // namespace

class OwnThreadTest : public QObject {
    Q_OBJECT
  private slots:
    void endsAtAnyPointAgainstTheWait_data();
    void endsAtAnyPointAgainstTheWait();
    void endedBeforeTheWait();
    void endedAndDeletedBeforeTheWait();
};

void OwnThreadTest::endsAtAnyPointAgainstTheWait_data() {
    QTest::addColumn<int>("endAfter");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("ended"); // 1 ended within the limit, 0 not, -1 either
    QTest::newRow("during the wait") << 20 << 5000 << 1;
    QTest::newRow("after the wait") << 300 << 20 << 0;
    // Around the limit the end falls before, at or after the wait's last moment.
    for (int endAfter = 10; endAfter <= 30; endAfter += 1)
        QTest::addRow("%d ms against a limit of 20 ms", endAfter) << endAfter << 20 << -1;
}

void OwnThreadTest::endsAtAnyPointAgainstTheWait() {
    QFETCH(int, endAfter);
    QFETCH(int, limit);
    QFETCH(int, ended);
    Started started;
    started.endAfter(std::chrono::milliseconds(endAfter));
    const bool endedInTime = awaitEnd(started.thread, QDeadlineTimer(limit));
    if (ended >= 0)
        QCOMPARE(endedInTime, ended == 1);
    if (endedInTime) {
        // Gone at once, without an event loop.
        QCOMPARE(started.workersDeleted.load(), 1);
        QCOMPARE(started.threadsDeleted, 1);
    }
    QTRY_COMPARE(started.threadsDeleted, 1);
    QCOMPARE(started.workersDeleted.load(), 1);
    QCOMPARE(started.workersDeletedElsewhere.load(), 0);
    QTest::qWait(20);
    QCOMPARE(started.threadsDeleted, 1);
    QCOMPARE(started.workersDeleted.load(), 1);
}

// Its end already under way or over, its deletion posted but not yet carried out.
void OwnThreadTest::endedBeforeTheWait() {
    Started started;
    started.endAfter(0ms);
    while (started.workersDeleted.load() == 0)
        QThread::msleep(1);
    QVERIFY(awaitEnd(started.thread, QDeadlineTimer(5000)));
    QCOMPARE(started.threadsDeleted, 1);
    QTest::qWait(20);
    QCOMPARE(started.threadsDeleted, 1);
    QCOMPARE(started.workersDeleted.load(), 1);
}

void OwnThreadTest::endedAndDeletedBeforeTheWait() {
    Started started;
    started.endAfter(0ms);
    QTRY_COMPARE(started.threadsDeleted, 1);
    QVERIFY(started.thread.isNull());
    QVERIFY(awaitEnd(started.thread, QDeadlineTimer(5000)));
    QCOMPARE(started.threadsDeleted, 1);
    QCOMPARE(started.workersDeleted.load(), 1);
}

QTEST_GUILESS_MAIN(OwnThreadTest)
#include "tst_own_thread.moc"
