// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/own_thread.h"

namespace tarvik {

QPointer<QThread> startOwnThread(QObject *worker) {
    auto *thread = new QThread;
    worker->moveToThread(thread);
    // Connected before the thread can end: finished() is emitted on the thread itself, which
    // then delivers the worker's deferred deletion before it counts as finished.
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

bool awaitEnd(QPointer<QThread> thread, QDeadlineTimer deadline) {
    if (!thread)
        return true;
    if (!thread->wait(deadline))
        return false;
    // Its deletion posted by finished() is dropped with it.
    delete thread.data();
    return true;
}

} // namespace tarvik
