// SPDX-License-Identifier: GPL-3.0-or-later
// The history of reads and sends: where its files go, their names, that none is ever
// overwritten, and which ones the start-up removes. The data folder is a temporary one.

#include "panel/command_history.h"
#include "parameters/parameter_history.h"
#include "platform/testing/recording_prompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;

namespace {

// Tests the history that reads, sends and played commands leave on disk. It covers the file names
// built from a time and a kind, the numbered names that keep a file from being overwritten, the
// pruning of files older than a year, the text of each command line, the monthly command files,
// and two processes writing at once. Before each test, init points XDG_DATA_HOME at a fresh
// temporary folder, so historyFolder() resolves inside it. When started with --race, the same
// executable acts as one of the racing writers instead of running the tests. This fixed time
// stands in for "now" everywhere.
const QDateTime kChristmasEve(QDate(2026, 12, 24), QTime(18, 0, 0));

// A file that cannot be opened reads as an empty array, so a missing file makes the comparison
// fail instead of stopping the test.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rounds each writing program makes; every round in the same second, so that the names collide.
constexpr int kRounds = 150;

// A command line long enough that a line written in pieces would show.
QString raceLine(const QString &writer, int round) {
    // The writer name and round make each line unique, so the set check in the race test can find
    // every line. The 4000 padding characters make a split or interleaved line show up as a
    // mismatch.
    return writer + QStringLiteral(" %1 ").arg(round) + QString(4000, QLatin1Char('x'));
}

// What one of the racing programs does.
int writeRace(const QString &writer) {
    // Every round stamps both writes with the same fixed time. Within one process and across the
    // two processes, each read file therefore gets the same base name, and only the numbering
    // keeps them apart.
    for (int round = 0; round < kRounds; ++round) {
        writeHistoryFile(HistoryEntry::Read, (writer + QStringLiteral(" %1").arg(round)).toUtf8(),
                         kChristmasEve);
        appendCommandHistoryLine(raceLine(writer, round), kChristmasEve);
    }
    // This becomes the child's exit code, which the race test requires to be 0.
    return 0;
}

} // namespace

class ParameterHistoryTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void namesAndContent();
    void removesOnlyWhatIsOlderThanAYear();
    void commandLines_data();
    void commandLines();
    void commandsGoIntoAFileAMonth();
    void twoProgramsWritingAtOnceBothKeepEverything();

  private:
    // Replaced in each init(). Resetting the unique_ptr destroys the previous QTemporaryDir, which
    // by default removes its folder and everything in it.
    std::unique_ptr<QTemporaryDir> data_;
};

void ParameterHistoryTest::init() {
    data_ = std::make_unique<QTemporaryDir>();
    // This must happen before any history call, because the expected folder in namesAndContent is
    // data_/tarvik16/history.
    qputenv("XDG_DATA_HOME", data_->path().toLocal8Bit());
}

// The folder is made on the first write; a second operation in the same second gets a name of
// its own, so no copy replaces another.
void ParameterHistoryTest::namesAndContent() {
    QCOMPARE(historyFolder(), data_->filePath("tarvik16/history"));
    // The colons of the time become dashes. The kind word follows: Read gives "gelesen", Sent
    // gives "gesendet".
    QCOMPARE(historyFileName(HistoryEntry::Read, kChristmasEve),
             QStringLiteral("2026-12-24T18-00-00-gelesen.txt"));

    const QString first = writeHistoryFile(HistoryEntry::Sent, "A:800;\r\n", kChristmasEve);
    // Same kind, same second: the second file gets "-2" before ".txt" instead of replacing the
    // first.
    const QString second = writeHistoryFile(HistoryEntry::Sent, "A:900;\r\n", kChristmasEve);
    // A Read at the same second does not collide with the sends, because its kind word differs, so
    // it gets no number.
    const QString read = writeHistoryFile(HistoryEntry::Read, "A:700;\r\n", kChristmasEve);
    QCOMPARE(first, historyFolder() + "/2026-12-24T18-00-00-gesendet.txt");
    QCOMPARE(second, historyFolder() + "/2026-12-24T18-00-00-gesendet-2.txt");
    QCOMPARE(read, historyFolder() + "/2026-12-24T18-00-00-gelesen.txt");
    QCOMPARE(readFile(first), QByteArray("A:800;\r\n"));
    QCOMPARE(readFile(second), QByteArray("A:900;\r\n"));
    QCOMPARE(QDir(historyFolder()).entryList(QDir::Files).size(), 3);

    // Called without a time, keepInHistory still adds a fourth file rather than replacing one, and
    // shows nothing through the prompts when it succeeds.
    RecordingPrompts prompts;
    keepInHistory(prompts, HistoryEntry::Read, "A:600;\r\n");
    QCOMPARE(prompts.log, QStringList());
    QCOMPARE(QDir(historyFolder()).entryList(QDir::Files).size(), 4);
}

void ParameterHistoryTest::removesOnlyWhatIsOlderThanAYear() {
    // The folder has to exist before the empty files below can be created in it.
    QVERIFY(QDir().mkpath(historyFolder()));
    // The cut-off is one year before now, 2025-12-24 18:00:00. A file stamped one second earlier
    // goes, with or without a number. Monthly files go only for months before the cut-off's month.
    const QStringList removed{"2025-12-24T17-59-59-gelesen.txt", "2024-01-01T00-00-00-gesendet.txt",
                              "2025-12-24T17-59-59-gesendet-3.txt", "befehle-2025-11.txt",
                              "befehle-2019-01.txt"};
    // These stay: a file stamped exactly at the cut-off, newer ones, the cut-off's own month and
    // the current month, and any name outside the two patterns (an extra ".bak", no time part, an
    // unrelated name).
    const QStringList kept{"2025-12-24T18-00-00-gelesen.txt",
                           "2026-06-01T12-00-00-gesendet.txt",
                           "2020-01-01T00-00-00-gelesen.txt.bak",
                           "notizen.txt",
                           "2020-01-01-gelesen.txt",
                           "befehle-2025-12.txt",
                           "befehle-2026-12.txt",
                           "befehle-2019-01.txt.bak"};
    // The files are left empty, so only their names can decide what is removed.
    for (const QString &name : removed + kept) {
        QFile file(QDir(historyFolder()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    pruneHistory(kChristmasEve);

    QStringList left = QDir(historyFolder()).entryList(QDir::Files);
    QStringList expected = kept;
    // Both lists are sorted, so the comparison does not depend on the order the two lists were
    // built in.
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

void ParameterHistoryTest::commandLines_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("caption"); // of the button clicked, as shown
    QTest::addColumn<PlayedCommand::Keying>("keying");
    QTest::addColumn<PlayedCommand::End>("end");
    QTest::addColumn<int>("waitedMs"); // for another program's sequence
    QTest::addColumn<QString>("line");
    // The first character of the code names the group ("1" gives "Funktionsgruppe 1") and the
    // second is shown as the digit. Keyed gives "mit PTT" and Played gives "gespielt". A wait of 0
    // adds no wait field.
    QTest::newRow("played, keyed")
        << "14"
        << "Output 2 ein" << PlayedCommand::Keying::Keyed << PlayedCommand::End::Played << 0
        << "2026-12-24 18:00:00\tFunktionsgruppe 1\tOutput 2 ein\t4\tmit PTT\tgespielt";
    // 2301 ms is rounded up to the next tenth, 2.4 s, and written with a decimal comma as a
    // seventh field.
    QTest::newRow("played after a wait, rounded up to tenths")
        << "14"
        << "Output 2 ein" << PlayedCommand::Keying::Keyed << PlayedCommand::End::Played << 2301
        << "2026-12-24 18:00:00\tFunktionsgruppe 1\tOutput 2 ein\t4\tmit PTT\tgespielt\t"
           "gewartet 2,4 s";
    // 60000 ms keeps its tenth as "60,0 s". NotSent gives "nicht gesendet".
    QTest::newRow("never got the transmitter")
        << "15"
        << "Output 2 aus" << PlayedCommand::Keying::Keyed << PlayedCommand::End::NotSent << 60000
        << "2026-12-24 18:00:00\tFunktionsgruppe 1\tOutput 2 aus\t5\tmit PTT\tnicht "
           "gesendet\tgewartet 60,0 s";
    // The caption column takes the caption as clicked, not a name derived from the code.
    QTest::newRow("a renamed output")
        << "14"
        << "Relais Nord ein" << PlayedCommand::Keying::Keyed << PlayedCommand::End::Played << 0
        << "2026-12-24 18:00:00\tFunktionsgruppe 1\tRelais Nord ein\t4\tmit PTT\tgespielt";
    // The run of blanks inside the caption shrinks to a single blank. NotTicked gives "ohne PTT"
    // and Stopped gives "abgebrochen".
    QTest::newRow("runs of blanks in the caption")
        << "21"
        << "Tonrufauswertung              aus" << PlayedCommand::Keying::NotTicked
        << PlayedCommand::End::Stopped << 0
        << "2026-12-24 18:00:00\tFunktionsgruppe 2\tTonrufauswertung aus\t1\tohne PTT\tabgebrochen";
    // A "*" after the group digit appears as "*" in the digit column. Failed gives "Fehler".
    QTest::newRow("failed, a star")
        << "3*"
        << "Sprechzeit begrenzung aus" << PlayedCommand::Keying::Keyed << PlayedCommand::End::Failed
        << 0
        << "2026-12-24 18:00:00\tFunktionsgruppe 3\tSprechzeit begrenzung aus\t*\tmit "
           "PTT\tFehler";
    // Keying::Failed gives "PTT fehlgeschlagen" while the end column still reports "gespielt".
    QTest::newRow("keying failed, the tones played unkeyed")
        << "14"
        << "Output 2 ein" << PlayedCommand::Keying::Failed << PlayedCommand::End::Played << 0
        << "2026-12-24 18:00:00\tFunktionsgruppe 1\tOutput 2 ein\t4\tPTT fehlgeschlagen\tgespielt";
    // Two buttons of group 6 share code 69: each is logged as the one clicked.
    QTest::newRow("60 of the shared code")
        << "69"
        << "60" << PlayedCommand::Keying::NotTicked << PlayedCommand::End::Played << 0
        << "2026-12-24 18:00:00\tTrägertastzeit [Sek]\t60\t9\tohne PTT\tgespielt";
    // For code 69 the group column reads "Trägertastzeit [Sek]" instead of "Funktionsgruppe 6",
    // and the caption alone tells the two buttons apart.
    QTest::newRow("120 of the shared code")
        << "69"
        << "120" << PlayedCommand::Keying::NotTicked << PlayedCommand::End::Played << 0
        << "2026-12-24 18:00:00\tTrägertastzeit [Sek]\t120\t9\tohne PTT\tgespielt";
}

void ParameterHistoryTest::commandLines() {
    QFETCH(QString, code);
    QFETCH(QString, caption);
    QFETCH(PlayedCommand::Keying, keying);
    QFETCH(PlayedCommand::End, end);
    QFETCH(int, waitedMs);
    QFETCH(QString, line);
    // The fields are time, code, caption, keying, end and waiting time.
    QCOMPARE(commandHistoryLine(
                 {kChristmasEve, code, caption, keying, end, std::chrono::milliseconds(waitedMs)}),
             line);
}

// The lines of a month go into its file, one after the other; the access code never does; a
// folder that takes nothing is reported once however many commands follow.
void ParameterHistoryTest::commandsGoIntoAFileAMonth() {
    RecordingPrompts prompts;
    // The history reports write failures through these prompts.
    CommandHistory history(prompts);
    // One second into the next year, so this command must start a new monthly file.
    const QDateTime newYear(QDate(2027, 1, 1), QTime(0, 0, 1));
    history.keep({kChristmasEve, "14", "Output 2 ein", PlayedCommand::Keying::Keyed,
                  PlayedCommand::End::Played});
    history.keep({kChristmasEve.addSecs(1), "15", "Output 2 aus", PlayedCommand::Keying::NotTicked,
                  PlayedCommand::End::Played});
    history.keep(
        {newYear, "11", "Output 1ein", PlayedCommand::Keying::Keyed, PlayedCommand::End::Stopped});
    QCOMPARE(prompts.log, QStringList());
    const QByteArray december = readFile(historyFolder() + "/befehle-2026-12.txt");
    // The two December commands share one file, each ending in a newline.
    QCOMPARE(december.count('\n'), 2);
    QVERIFY(december.startsWith("2026-12-24 18:00:00\tFunktionsgruppe 1\tOutput 2 ein\t4\t"));
    QVERIFY(readFile(historyFolder() + "/befehle-2027-01.txt").startsWith("2027-01-01 00:00:01\t"));

    // A plain file put where the folder should be makes every later write fail.
    QVERIFY(QDir(historyFolder()).removeRecursively());
    QFile blocker(historyFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    history.keep({kChristmasEve, "14", "Output 2 ein", PlayedCommand::Keying::Keyed,
                  PlayedCommand::End::Played});
    history.keep({kChristmasEve, "14", "Output 2 ein", PlayedCommand::Keying::Keyed,
                  PlayedCommand::End::Played});
    // Two failing keeps produce a single message.
    QCOMPARE(prompts.messages.size(), 1);
    // A log entry holds icon, title and text joined by '|'.
    QVERIFY2(prompts.log[0].startsWith("critical|Problem|Fehler im Modul Verlauf 76"),
             qPrintable(prompts.log[0]));
}

// Two programs write the history of one repeater at the same moment, with the same time: each
// keeps every read and every command line, whole.
void ParameterHistoryTest::twoProgramsWritingAtOnceBothKeepEverything() {
    QProcess first;
    QProcess second;
    // Each child is this test binary in --race mode. It inherits this process's environment,
    // including XDG_DATA_HOME, so both write into the same temporary folder.
    first.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--race"), "A"});
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--race"), "B"});
    QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);

    QSet<QByteArray> reads;
    // The pattern also matches numbered names such as "…-gelesen-2.txt".
    for (const QString &name : QDir(historyFolder()).entryList({"*-gelesen*.txt"}, QDir::Files))
        reads.insert(readFile(historyFolder() + u'/' + name));
    // 300 distinct contents mean no read file replaced another.
    QCOMPARE(reads.size(), 2 * kRounds);
    QSet<QString> lines;
    const QByteArray commands = readFile(historyFolder() + "/befehle-2026-12.txt");
    for (const QByteArray &line : commands.split('\n'))
        if (!line.isEmpty())
            lines.insert(QString::fromUtf8(line));
    // Exactly 300 newlines means no line was lost or split. The membership check below then shows
    // that each line arrived whole.
    QCOMPARE(commands.count('\n'), 2 * kRounds);
    for (int round = 0; round < kRounds; ++round)
        for (const QString &writer : {QStringLiteral("A"), QStringLiteral("B")}) {
            QVERIFY(reads.contains((writer + QStringLiteral(" %1").arg(round)).toUtf8()));
            QVERIFY(lines.contains(raceLine(writer, round)));
        }
}

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Exactly two arguments after the program name select the writer role, and its return value
    // becomes the exit code.
    if (argc == 3 && std::strcmp(argv[1], "--race") == 0)
        return writeRace(QString::fromLatin1(argv[2]));
    ParameterHistoryTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_parameter_history.moc"
