// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A worker object on a thread of its own, deleted with that thread exactly once when it ends.

#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>

namespace tarvik {

// Moves worker, which has no parent, to a new thread and starts it. From here on the thread's
// own finished() alone deletes the worker (on that thread, before the thread counts as ended)
// and the thread (later, by the event loop of the thread that called this): whenever and by
// whatever the thread ends, there is nothing left to decide.
QPointer<QThread> startOwnThread(QObject *worker);

// Waits until deadline for thread, which has been told to end, to do so: true once it has ended,
// and then the thread is deleted at once, so that nothing waits for an event loop that may not
// run again; false when it is still running and left to end by itself. A thread that ended and
// was deleted before counts as ended. Called on the thread that started it.
bool awaitEnd(QPointer<QThread> thread, QDeadlineTimer deadline);

} // namespace tarvik
