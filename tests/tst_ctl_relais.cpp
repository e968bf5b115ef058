// SPDX-License-Identifier: GPL-3.0-or-later
// tarvik16-ctl relais, run as a program in configuration and data folders of its own: the
// panel's menu without a display, a damaged list kept as it is, and two programs changing the
// list at once.

#include "platform/failure.h"
#include "repeaters/repeaters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace Qt::StringLiterals;

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

QProcess *startCtl(const QStringList &arguments) {
    auto *process = new QProcess;
    process->start(QCoreApplication::applicationDirPath() + u"/tarvik16-ctl"_s, arguments);
    return process;
}

Run finished(QProcess *process) {
    if (!process->waitForFinished(60000))
        qFatal("tarvik16-ctl did not end");
    Run run{process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
            QString::fromLocal8Bit(process->readAllStandardOutput()),
            QString::fromLocal8Bit(process->readAllStandardError())};
    delete process;
    return run;
}

Run ctl(const QStringList &arguments) {
    return finished(startCtl(arguments));
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList names(const RepeaterList &list) {
    QStringList found;
    for (const Repeater &repeater : list.repeaters)
        found.append(repeater.name);
    return found;
}

} // namespace

class CtlRelaisTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void theMenusWorkWithoutADisplay();
    void wrongCalls_data();
    void wrongCalls();
    void aDamagedListIsUsedAsFarAsItCanBeReadAndNeverLosesAnEntry();
    void twoProgramsChangingTheListAtOnceBothKeepTheirChange();

  private:
    std::unique_ptr<QTemporaryDir> home_;
    QString data_;
};

void CtlRelaisTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", home_->filePath(u"config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home_->filePath(u"data"_s).toLocal8Bit());
    data_ = home_->filePath(u"data/tarvik16"_s);
}

// Each action as the menu does it, said on the standard error output; list marks the one the
// panel starts with; a removed repeater's folder stays, and a new one of its name is told that
// it takes it over.
void CtlRelaisTest::theMenusWorkWithoutADisplay() {
    Run run = ctl({u"relais"_s, u"list"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err,
             u"tarvik16-ctl: noch kein Relais angelegt (tarvik16-ctl relais new NAME)\n"_s);

    run = ctl({u"relais"_s, u"new"_s, u" DB0ABC "_s});
    QCOMPARE(run.status, 0);
    const QString abc = data_ + u"/relais/DB0ABC"_s;
    QCOMPARE(run.err, u"tarvik16-ctl: Relais „DB0ABC“ angelegt, Ordner %1\n"_s.arg(abc));
    QVERIFY(QFileInfo(abc).isDir());
    QCOMPARE(ctl({u"relais"_s, u"list"_s}).out,
             u"*\tRelais 1\t%1\n \tDB0ABC\t%2\n"_s.arg(data_, abc));

    run = ctl({u"relais"_s, u"new"_s, u"db0abc"_s});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, u"tarvik16-ctl: Ein Relais namens „DB0ABC“ gibt es schon.\n"_s);

    run = ctl({u"relais"_s, u"rename"_s, u"db0abc"_s, u"DB0XYZ"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, u"tarvik16-ctl: Relais „db0abc“ heißt jetzt „DB0XYZ“.\n"_s);
    QCOMPARE(ctl({u"relais"_s, u"use"_s, u"DB0XYZ"_s}).status, 0);
    QCOMPARE(ctl({u"relais"_s, u"list"_s}).out,
             u" \tRelais 1\t%1\n*\tDB0XYZ\t%2\n"_s.arg(data_, abc));

    QFile codes(abc + u"/DTMF_CODE.INI"_s);
    QVERIFY(codes.open(QIODevice::WriteOnly));
    codes.close();
    run = ctl({u"relais"_s, u"remove"_s, u"DB0XYZ"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, u"tarvik16-ctl: Relais „DB0XYZ“ entfernt; sein Ordner %1 mit den Dateien "
                      "und dem Verlauf bleibt erhalten.\n"_s.arg(abc));
    QVERIFY(QFileInfo::exists(codes.fileName()));
    QCOMPARE(ctl({u"relais"_s, u"list"_s}).out, u"*\tRelais 1\t%1\n"_s.arg(data_));

    run = ctl({u"relais"_s, u"remove"_s, u"Relais 1"_s});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, u"tarvik16-ctl: „Relais 1“ ist das einzige Relais und bleibt: Legen Sie "
                      "erst ein anderes an.\n"_s);

    run = ctl({u"relais"_s, u"new"_s, u"DB0ABC"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err,
             u"tarvik16-ctl: Den Ordner %1 gibt es schon (Zugangscodes, Verlauf): "
             "übernommen.\ntarvik16-ctl: Relais „DB0ABC“ angelegt, Ordner %1\n"_s.arg(abc));
    QCOMPARE(loadRepeaters(repeatersFile()).find(u"DB0ABC"_s)->folder, abc);
}

void CtlRelaisTest::wrongCalls_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");

    QTest::newRow("no action") << QStringList{u"relais"_s} << 2
                               << u"tarvik16-ctl: relais erwartet list, new, rename, remove oder "
                                  "use\nHilfe: tarvik16-ctl relais --help\n"_s;
    QTest::newRow("unknown action")
        << QStringList{u"relais"_s, u"add"_s, u"X"_s} << 2
        << u"tarvik16-ctl: relais kennt list, new, rename, remove und use, nicht add\n"
           "Hilfe: tarvik16-ctl relais --help\n"_s;
    QTest::newRow("new without a name") << QStringList{u"relais"_s, u"new"_s} << 2
                                        << u"tarvik16-ctl: relais new erwartet genau einen "
                                           "NAMEN\nHilfe: tarvik16-ctl relais --help\n"_s;
    QTest::newRow("rename with one name")
        << QStringList{u"relais"_s, u"rename"_s, u"A"_s} << 2
        << u"tarvik16-ctl: relais rename erwartet ALT und NEU\nHilfe: tarvik16-ctl relais "
           "--help\n"_s;
    QTest::newRow("a name that cannot be a folder's")
        << QStringList{u"relais"_s, u"new"_s, u"DB0/ABC"_s} << 2
        << u"tarvik16-ctl: Der Name eines Relais darf keinen Schrägstrich enthalten: Er wird "
           "Name seines Ordners.\n"_s;
    QTest::newRow("use of one not made")
        << QStringList{u"relais"_s, u"use"_s, u"DB0QQQ"_s} << 2
        << u"tarvik16-ctl: Ein Relais namens „DB0QQQ“ gibt es nicht.\n"_s;
}

// A wrong call changes nothing: no list is made.
void CtlRelaisTest::wrongCalls() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    const Run run = ctl(arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, err);
    QVERIFY(!QFileInfo::exists(repeatersFile()));
}

// The readable entries are listed and --relais finds them, the damage is said once naming
// every damaged line. No change of the list is made until the file is mended, whichever program
// tries (tarvik16-ctl here, the panel through the same list in this process): the entry on the
// damaged line stays, and no folder is made for a refused repeater. Mended, the entry is back
// with its folder, and the list changes again.
void CtlRelaisTest::aDamagedListIsUsedAsFarAsItCanBeReadAndNeverLosesAnEntry() {
    const QString berg = data_ + u"/relais/DB0XYZ"_s;
    const QByteArray whole = "[General]\nlast=DB0ABC\n\n[relais]\n1\\folder=/d/abc\n"
                             "1\\name=DB0ABC\n2\\folder=" +
                             berg.toUtf8() + "\n2\\name=DB0XYZ Berg\nsize=2\n";
    const QByteArray damaged = QByteArray(whole)
                                   .replace("2\\name=DB0XYZ Berg", "2\\name=\"DB0XYZ Berg")
                                   .replace("1\\folder=/d/abc", "1\\folder=/d/abc\\");
    QVERIFY(QDir().mkpath(berg));
    QVERIFY(QDir().mkpath(QFileInfo(repeatersFile()).absolutePath()));
    const auto write = [](const QByteArray &content) {
        QFile file(repeatersFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write(damaged);

    Run run = ctl({u"relais"_s, u"list"_s});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err.count(u"relais.conf, Zeilen 5 und 8 lassen sich nicht lesen"_s), 1);
    QVERIFY2(run.err.startsWith(u"tarvik16-ctl: Die Liste der Relais ist beschädigt: "_s),
             qPrintable(run.err));
    QCOMPARE(readFile(repeatersFile()), damaged);
    write(QByteArray(damaged).replace("1\\folder=/d/abc\\", "1\\folder=/d/abc"));
    QCOMPARE(ctl({u"relais"_s, u"list"_s}).out, u"*\tDB0ABC\t/d/abc\n"_s);
    QCOMPARE(ctl({u"--relais"_s, u"DB0ABC"_s, u"version"_s, u"--help"_s}).status, 0);
    const QByteArray oneDamaged = readFile(repeatersFile());

    const QString refused = u"tarvik16-ctl: Die Liste der Relais lässt sich nicht speichern.\n"
                            "%1, Zeile 8 lässt sich nicht lesen."_s.arg(repeatersFile());
    const QList<QStringList> changes{{u"new"_s, u"DL0NEU"_s},
                                     {u"new"_s, u"DB0XYZ Berg"_s},
                                     {u"use"_s, u"DB0ABC"_s},
                                     {u"rename"_s, u"DB0ABC"_s, u"DB0ABC 2m"_s},
                                     {u"remove"_s, u"DB0ABC"_s}};
    for (const QStringList &change : changes) {
        run = ctl(QStringList{u"relais"_s} + change);
        QCOMPARE(run.status, 5);
        QVERIFY2(run.err.startsWith(refused), qPrintable(run.err));
        try {
            changeRepeaters(repeatersFile(), [](const RepeaterList &now) {
                return withNewRepeater(now, u"DL0ZWO"_s, u"/d"_s);
            });
            QFAIL("a damaged list was changed");
        } catch (const Failure &failure) {
            QVERIFY2(failure.reason().contains(u"Zeile 8"_s), qPrintable(failure.reason()));
        }
        QCOMPARE(readFile(repeatersFile()), oneDamaged);
    }
    QVERIFY(!QFileInfo::exists(data_ + u"/relais/DL0NEU"_s));
    QVERIFY(!QFileInfo::exists(data_ + u"/relais/DB0XYZ Berg"_s));

    // Mended by the operator: the entry is back with its folder.
    write(whole);
    QCOMPARE(ctl({u"relais"_s, u"new"_s, u"DL0NEU"_s}).status, 0);
    QCOMPARE(ctl({u"relais"_s, u"new"_s, u"db0xyz berg"_s}).status, 2);
    QCOMPARE(loadRepeaters(repeatersFile()).find(u"DB0XYZ Berg"_s)->folder, berg);
    QCOMPARE(names(loadRepeaters(repeatersFile())),
             (QStringList{u"DB0ABC"_s, u"DB0XYZ Berg"_s, u"DL0NEU"_s}));

    // Removed, its folder is offered to a new repeater of its folder's name in any letter case.
    QCOMPARE(ctl({u"relais"_s, u"remove"_s, u"DB0XYZ Berg"_s}).status, 0);
    QFile codes(berg + u"/DTMF_CODE.INI"_s);
    QVERIFY(codes.open(QIODevice::WriteOnly));
    codes.close();
    run = ctl({u"relais"_s, u"new"_s, u"db0xyz"_s});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.startsWith(u"tarvik16-ctl: Den Ordner %1 gibt es schon (Zugangscodes, "
                                "Verlauf): übernommen.\n"_s.arg(berg)),
             qPrintable(run.err));
    QCOMPARE(loadRepeaters(repeatersFile()).find(u"db0xyz"_s)->folder, berg);
}

// Each round two programs make a repeater at the same moment: afterwards the list holds every
// one of them, none written over by the other's older copy.
void CtlRelaisTest::twoProgramsChangingTheListAtOnceBothKeepTheirChange() {
    constexpr int kRounds = 12;
    QStringList made{firstRepeaterName()};
    for (int round = 0; round < kRounds; ++round) {
        const QString a = u"A%1"_s.arg(round);
        const QString b = u"B%1"_s.arg(round);
        QProcess *first = startCtl({u"relais"_s, u"new"_s, a});
        QProcess *second = startCtl({u"relais"_s, u"new"_s, b});
        const Run one = finished(first);
        const Run two = finished(second);
        QVERIFY2(one.status == 0 && two.status == 0, qPrintable(one.err + two.err));
        made << a << b;
    }
    QStringList kept = names(loadRepeaters(repeatersFile()));
    kept.sort();
    made.sort();
    QCOMPARE(kept, made);
}

QTEST_GUILESS_MAIN(CtlRelaisTest)
#include "tst_ctl_relais.moc"
