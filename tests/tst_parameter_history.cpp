// The history of reads and sends: where its files go, their names, that none is ever
// overwritten, and which ones the start-up removes. The data folder is a temporary one.

#include "panel/command_history.h"
#include "parameters/parameter_history.h"
#include "platform/testing/recording_prompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;

namespace {

const QDateTime kChristmasEve(QDate(2026, 12, 24), QTime(18, 0, 0));

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

  private:
    std::unique_ptr<QTemporaryDir> data_;
};

void ParameterHistoryTest::init() {
    data_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", data_->path().toLocal8Bit());
}

// The folder is made on the first write; a second operation in the same second gets a name of
// its own, so no copy replaces another.
void ParameterHistoryTest::namesAndContent() {
    QCOMPARE(historyFolder(), data_->filePath("tarvik16/history"));
    QCOMPARE(historyFileName(HistoryEntry::Read, kChristmasEve),
             QStringLiteral("2026-12-24T18-00-00-gelesen.txt"));

    const QString first = writeHistoryFile(HistoryEntry::Sent, "A:800;\r\n", kChristmasEve);
    const QString second = writeHistoryFile(HistoryEntry::Sent, "A:900;\r\n", kChristmasEve);
    const QString read = writeHistoryFile(HistoryEntry::Read, "A:700;\r\n", kChristmasEve);
    QCOMPARE(first, historyFolder() + "/2026-12-24T18-00-00-gesendet.txt");
    QCOMPARE(second, historyFolder() + "/2026-12-24T18-00-00-gesendet-2.txt");
    QCOMPARE(read, historyFolder() + "/2026-12-24T18-00-00-gelesen.txt");
    QCOMPARE(readFile(first), QByteArray("A:800;\r\n"));
    QCOMPARE(readFile(second), QByteArray("A:900;\r\n"));
    QCOMPARE(QDir(historyFolder()).entryList(QDir::Files).size(), 3);

    RecordingPrompts prompts;
    keepInHistory(prompts, HistoryEntry::Read, "A:600;\r\n");
    QCOMPARE(prompts.log, QStringList());
    QCOMPARE(QDir(historyFolder()).entryList(QDir::Files).size(), 4);
}

void ParameterHistoryTest::removesOnlyWhatIsOlderThanAYear() {
    QVERIFY(QDir().mkpath(historyFolder()));
    const QStringList removed{"2025-12-24T17-59-59-gelesen.txt", "2024-01-01T00-00-00-gesendet.txt",
                              "2025-12-24T17-59-59-gesendet-3.txt", "befehle-2025-11.txt",
                              "befehle-2019-01.txt"};
    const QStringList kept{"2025-12-24T18-00-00-gelesen.txt",
                           "2026-06-01T12-00-00-gesendet.txt",
                           "2020-01-01T00-00-00-gelesen.txt.bak",
                           "notizen.txt",
                           "2020-01-01-gelesen.txt",
                           "befehle-2025-12.txt",
                           "befehle-2026-12.txt",
                           "befehle-2019-01.txt.bak"};
    for (const QString &name : removed + kept) {
        QFile file(QDir(historyFolder()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    pruneHistory(kChristmasEve);

    QStringList left = QDir(historyFolder()).entryList(QDir::Files);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
}

void ParameterHistoryTest::commandLines_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<PlayedCommand::Keying>("keying");
    QTest::addColumn<PlayedCommand::End>("end");
    QTest::addColumn<QString>("line");
    QTest::newRow("played, keyed")
        << "14" << PlayedCommand::Keying::Keyed << PlayedCommand::End::Played
        << "2026-12-24 18:00:00\tFunktionsgruppe 1\tOutput 2 ein\t4\tmit PTT\tgespielt";
    QTest::newRow("runs of blanks in the caption")
        << "21" << PlayedCommand::Keying::NotTicked << PlayedCommand::End::Stopped
        << "2026-12-24 18:00:00\tFunktionsgruppe 2\tTonrufauswertung aus\t1\tohne PTT\tabgebrochen";
    QTest::newRow("failed, a star")
        << "3*" << PlayedCommand::Keying::Keyed << PlayedCommand::End::Failed
        << "2026-12-24 18:00:00\tFunktionsgruppe 3\tSprechzeit begrenzung aus\t*\tmit "
           "PTT\tFehler";
    QTest::newRow("keying failed, the tones played unkeyed")
        << "14" << PlayedCommand::Keying::Failed << PlayedCommand::End::Played
        << "2026-12-24 18:00:00\tFunktionsgruppe 1\tOutput 2 ein\t4\tPTT fehlgeschlagen\tgespielt";
}

void ParameterHistoryTest::commandLines() {
    QFETCH(QString, code);
    QFETCH(PlayedCommand::Keying, keying);
    QFETCH(PlayedCommand::End, end);
    QFETCH(QString, line);
    QCOMPARE(commandHistoryLine({kChristmasEve, code, keying, end}), line);
}

// The lines of a month go into its file, one after the other; the access code never does; a
// folder that takes nothing is reported once however many commands follow.
void ParameterHistoryTest::commandsGoIntoAFileAMonth() {
    RecordingPrompts prompts;
    CommandHistory history(prompts);
    const QDateTime newYear(QDate(2027, 1, 1), QTime(0, 0, 1));
    history.keep({kChristmasEve, "14", PlayedCommand::Keying::Keyed, PlayedCommand::End::Played});
    history.keep({kChristmasEve.addSecs(1), "15", PlayedCommand::Keying::NotTicked,
                  PlayedCommand::End::Played});
    history.keep({newYear, "11", PlayedCommand::Keying::Keyed, PlayedCommand::End::Stopped});
    QCOMPARE(prompts.log, QStringList());
    const QByteArray december = readFile(historyFolder() + "/befehle-2026-12.txt");
    QCOMPARE(december.count('\n'), 2);
    QVERIFY(december.startsWith("2026-12-24 18:00:00\tFunktionsgruppe 1\tOutput 2 ein\t4\t"));
    QVERIFY(readFile(historyFolder() + "/befehle-2027-01.txt").startsWith("2027-01-01 00:00:01\t"));

    QVERIFY(QDir(historyFolder()).removeRecursively());
    QFile blocker(historyFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    history.keep({kChristmasEve, "14", PlayedCommand::Keying::Keyed, PlayedCommand::End::Played});
    history.keep({kChristmasEve, "14", PlayedCommand::Keying::Keyed, PlayedCommand::End::Played});
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.log[0].startsWith("critical|Problem|Fehler im Modul Verlauf 76"),
             qPrintable(prompts.log[0]));
}

QTEST_GUILESS_MAIN(ParameterHistoryTest)
#include "tst_parameter_history.moc"
