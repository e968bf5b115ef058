// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of clicked commands on its own: scripts of clicks, ends, Escape and closing, and
// the order in which the commands start.
#include "panel/command_queue.h"

#include <QtTest>

using namespace tarvik;
using namespace Qt::StringLiterals;

namespace {

// Runs a script on a queue. Steps: "click X", "played", "failed", "stopped" (the running
// command's end) and "drop" (Escape or closing the panel). A command whose name begins with
// "!" ends before its start returns, as a sequence the player refuses at once does. The log
// holds "start X" and "refused X" in order.
struct Script {
    QStringList log;
    // The start callback may call ended() before it returns; for a "!" name the queue, still
    // inside that start, goes on to the next waiting command, as the "refused at once" rows show.
    CommandQueue queue{[this](const QueuedCommand &command) {
        log.append(u"start "_s + command.name);
        if (command.name.startsWith(u'!'))
            queue.ended(CommandQueue::Ending::Failed);
    }};

    void run(const QStringList &steps) {
        for (const QString &step : steps) {
            if (step.startsWith(u"click "_s)) {
                const QString name = step.mid(6);
                // Only the name differs between clicks; the code is always "11". A false return
                // means the queue refused the command, and the script logs that.
                if (!queue.offer(QueuedCommand{u"11"_s, name, {}, {}, {}}))
                    log.append(u"refused "_s + name);
            } else if (step == u"played"_s) {
                queue.ended(CommandQueue::Ending::Played);
            } else if (step == u"failed"_s) {
                queue.ended(CommandQueue::Ending::Failed);
            } else if (step == u"stopped"_s) {
                queue.ended(CommandQueue::Ending::Stopped);
            } else if (step == u"drop"_s) {
                queue.dropWaiting();
            } else {
                // QFAIL returns from run, so later steps are skipped and the test fails.
                QFAIL(qPrintable(u"unknown step "_s + step));
            }
        }
    }
};

// Turns "A B C" into "click A", "click B", "click C"; a name therefore cannot contain a blank.
QStringList clicks(const QString &names) {
    QStringList steps;
    for (const QString &name : names.split(u' '))
        steps.append(u"click "_s + name);
    return steps;
}

} // namespace

class CommandQueueTest : public QObject {
    Q_OBJECT

  private slots:
    void commandsStartInTurn_data();
    void commandsStartInTurn();
    void waitingNames_data();
    void waitingNames();
};

void CommandQueueTest::commandsStartInTurn_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("log");
    // busy is whether a command is still running after the last step; line is the queue's status
    // text, empty when there is nothing to report.
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("line");

    QTest::newRow("a click with nothing playing starts at once")
        << clicks("A") << QStringList{"start A"} << true << QString();
    // Only those waiting are named and counted; A, already running, is not.
    QTest::newRow("clicks while one plays wait, in the order clicked")
        << clicks("A B C") << QStringList{"start A"} << true << u"Wartet (2): B, C"_s;
    QTest::newRow("each starts when the one before has ended")
        << clicks("A B C") + QStringList{"played", "played"}
        << QStringList{"start A", "start B", "start C"} << true << QString();
    QTest::newRow("a failed command does not keep the next from being tried")
        << clicks("A B C") + QStringList{"failed", "failed", "failed"}
        << QStringList{"start A", "start B", "start C"} << false << QString();
    // "played" ends A; !B and !C each fail inside their own start, so D starts within the same
    // step.
    QTest::newRow("a command refused at once: the next is still tried")
        << clicks("A !B !C D") + QStringList{"played"}
        << QStringList{"start A", "start !B", "start !C", "start D"} << true << QString();
    QTest::newRow("refused at once with nothing waiting leaves the queue idle")
        << clicks("!A") << QStringList{"start !A"} << false << QString();
    // drop empties the waiting list but leaves A running; only A's stop leaves the queue idle.
    QTest::newRow("Escape or closing drops those waiting; the line names the one stopped")
        << clicks("A B C") + QStringList{"drop", "stopped"} << QStringList{"start A"} << false
        << u"Abgebrochen: A"_s;
    QTest::newRow("a command stopped otherwise takes those waiting with it")
        << clicks("A B C") + QStringList{"stopped"} << QStringList{"start A"} << false
        << u"Abgebrochen: A"_s;
    // B was stopped, and the click on C clears that line and starts C at once.
    QTest::newRow("the stop is named until the next click")
        << clicks("A B") + QStringList{"played", "stopped", "click C"}
        << QStringList{"start A", "start B", "start C"} << true << QString();
    // After the drop A still runs, so C waits and starts only when A has played; B is never
    // started.
    QTest::newRow("dropped while one still plays: a later click waits for it")
        << clicks("A B") + QStringList{"drop", "click C", "played"}
        << QStringList{"start A", "start C"} << true << QString();
    QTest::newRow("idle again: the next click starts at once")
        << clicks("A") + QStringList{"played", "click B"} << QStringList{"start A", "start B"}
        << true << QString();
    // Five may wait besides the running one; G, the sixth, is refused, and the line puts the
    // refusal before the waiting list, joined by "; ".
    QTest::newRow("a click beyond five waiting is refused and named")
        << clicks("A B C D E F G") << QStringList{"start A", "refused G"} << true
        << u"Nicht angenommen, schon 5 warten: G; Wartet (5): B, C, D, E, F"_s;
    // Once B starts, the refusal of G is no longer shown.
    QTest::newRow("once the queue moves, the line shows those waiting again")
        << clicks("A B C D E F G") + QStringList{"played"}
        << QStringList{"start A", "refused G", "start B"} << true << u"Wartet (4): C, D, E, F"_s;
    // B's start frees a place, so G is now taken as the fifth one waiting.
    QTest::newRow("a place freed takes the next click")
        << clicks("A B C D E F") + QStringList{"played", "click G"}
        << QStringList{"start A", "start B"} << true << u"Wartet (5): C, D, E, F, G"_s;
}

void CommandQueueTest::commandsStartInTurn() {
    QFETCH(QStringList, steps);
    Script script;
    script.run(steps);
    // QTEST compares with the current row's column of that name.
    QTEST(script.log, "log");
    QTEST(script.queue.busy(), "busy");
    QTEST(script.queue.line(), "line");
}

void CommandQueueTest::waitingNames_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");

    QTest::newRow("as shown") << u"14"_s << u"Output 2 ein"_s << u"Output 2 ein"_s;
    QTest::newRow("runs of blanks made one")
        << u"21"_s << u"Tonrufauswertung              aus"_s << u"Tonrufauswertung aus"_s;
    QTest::newRow("leading blanks dropped")
        << u"13"_s << u"    Output 1 1Sekunde ein."_s << u"Output 1 1Sekunde ein."_s;
    QTest::newRow("a renamed output") << u"11"_s << u"Licht ein"_s << u"Licht ein"_s;
    // A caption that is only a number gets a label taken from its code: captions "10" under codes
    // "57" and "65" get different labels.
    QTest::newRow("a bare number after its group")
        << u"57"_s << u"10"_s << u"Senderhaltezeit [Sek] 10"_s;
    QTest::newRow("the same number in the other group")
        << u"65"_s << u"10"_s << u"Trägertastzeit [Sek] 10"_s;
}

void CommandQueueTest::waitingNames() {
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QTEST(waitingName(code, caption), "name");
}

QTEST_MAIN(CommandQueueTest)
#include "tst_command_queue.moc"
