// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's "Relais" menu: switching loads the panel from the repeater's folder as a start
// does, new repeaters, renaming, removing, and the names and folders it refuses. The
// configuration and data folders are temporary ones of each test.

#include "panel/access_code_file.h"
#include "panel/button_labels.h"
#include "panel/repeater_menu.h"
#include "recording_panel.h"
#include "repeaters/repeater_in_use.h"
#include "repeaters/repeaters.h"
#include "working_folder.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

using namespace tarvik;
using namespace Qt::StringLiterals;

namespace {

AccessCodeSettings codes(const QString &code) {
    AccessCodeSettings settings;
    settings.startCharacter = u"*"_s;
    settings.accessCodes.fill(code);
    settings.pause = 3;
    settings.port = u"COM1"_s;
    return settings;
}

// Two repeaters with files of their own, DB0ABC in use; the panel started as for DB0ABC.
struct Station {
    QTemporaryDir home;
    QString data = home.filePath(u"data/tarvik16"_s);
    RepeaterList list{{{u"DB0ABC"_s, data}, {u"DB0XYZ"_s, data + u"/relais/DB0XYZ"_s}},
                      u"DB0ABC"_s};
    RecordingPanel panel;
    std::unique_ptr<RepeaterMenu> menu;
    QStringList asked;
    bool answer = true;

    Station() {
        qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toLocal8Bit());
        QDir().mkpath(list.repeaters[1].folder);
        writeAccessCodeFile(data, codes(u"1111"_s));
        writeAccessCodeFile(list.repeaters[1].folder, codes(u"2222"_s));
        writeButtonLabelFile(list.repeaters[1].folder,
                             {u"Tor"_s, u"Licht"_s, u"O3"_s, u"O4"_s, u"O5"_s, u"O6"_s});
        saveRepeaters(repeatersFile(), list);
        panel.window.setFilesFolder(data);
        setRepeaterFolder(data);
        loadPanel(panel.window, panel.prompts);
        menu = std::make_unique<RepeaterMenu>(panel.window, panel.prompts, list, list.repeaters[0],
                                              home.filePath(u"data/tarvik16"_s));
        menu->setConfirm([this](const QString &question, const QString &yes) {
            asked.append(question + u" | "_s + yes);
            return answer;
        });
    }

    // By its text as shown, with or without the mark of its Alt key.
    QAction *action(const QString &text) const {
        for (QAction *action : menu->menu()->actions())
            if (action->text() == text || QString(action->text()).remove(u'&') == text)
                return action;
        qWarning("no action %s", qPrintable(text));
        return nullptr;
    }
    QStringList texts() const {
        QStringList found;
        for (const QAction *action : menu->menu()->actions())
            if (!action->isSeparator())
                found.append((action->isChecked() ? u"[x] "_s : QString()) + action->text());
        return found;
    }
    QString code1() const { return panel.child<QLineEdit>(u"Code1"_s)->text(); }
    QString title() const { return panel.window.windowTitle(); }
};

} // namespace

class RepeaterMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void menuNamesTheRepeaters();
    void switchingLoadsThePanelAsAStartDoes();
    void newRepeater();
    void badNamesAreRefused_data();
    void badNamesAreRefused();
    void rename();
    void removeAsksAndNeverTheLast();
    void nothingChangesWhileASequencePlays();
    void folderThatCannotBeMadeIsReportedOnceByName();
    void switchingKeepsThePanelsValuesFirst();
    void aValueThatCannotBeKeptIsAskedAbout();
    void anotherProgramsChangesAreSeenAndKept();
    void aLeftFolderIsTakenOnlyWhenTheOperatorSaysSo();
    void aNewRepeaterKeepsTheTypedCodesFirst();
    void aDamagedListIsNotChanged();
};

void RepeaterMenuTest::menuNamesTheRepeaters() {
    Station station;
    const QMenuBar *bar = station.panel.window.menuBar();
    QStringList titles;
    for (const QAction *action : bar->actions())
        titles.append(action->text());
    QCOMPARE(titles, (QStringList{u"&Einstellungen"_s, u"&Relais"_s, u"&Hilfe"_s}));
    QCOMPARE(station.texts(), (QStringList{u"[x] DB0ABC"_s, u"DB0XYZ"_s, u"&Neues Relais …"_s,
                                           u"&Umbenennen …"_s, u"&Entfernen …"_s}));
}

void RepeaterMenuTest::switchingLoadsThePanelAsAStartDoes() {
    Station station;
    QCOMPARE(station.code1(), u"1111"_s);
    station.action(u"DB0XYZ"_s)->trigger();
    QCOMPARE(station.code1(), u"2222"_s);
    QCOMPARE(station.panel.button(u"Command1"_s)->text(), u"Tor"_s);
    QVERIFY2(station.title().endsWith(u" – Relais DB0XYZ"_s), qPrintable(station.title()));
    QCOMPARE(station.texts().mid(0, 2), (QStringList{u"DB0ABC"_s, u"[x] DB0XYZ"_s}));
    QCOMPARE(repeaterFolder(), station.list.repeaters[1].folder);
    QCOMPARE(loadRepeaters(repeatersFile()).lastUsed, u"DB0XYZ"_s);

    // Back: the first repeater has no button-label file, so the buttons show their own
    // captions, as after a start.
    station.action(u"DB0ABC"_s)->trigger();
    QCOMPARE(station.code1(), u"1111"_s);
    QCOMPARE(station.panel.button(u"Command1"_s)->text(), u"Output 1ein"_s);
    QCOMPARE(station.panel.prompts.log, QStringList());
}

// A new repeater is taken into use with the panel's fallbacks and a folder of its own.
void RepeaterMenuTest::newRepeater() {
    Station station;
    station.panel.prompts.inputAnswers.enqueue(u"  DB0NEU "_s);
    station.action(u"&Neues Relais …"_s)->trigger();
    const QString folder = station.data + u"/relais/DB0NEU"_s;
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(station.menu->inUse()->folder, folder);
    QVERIFY(station.title().endsWith(u" – Relais DB0NEU"_s));
    QCOMPARE(station.code1(), fallbackStartupValues().accessCodes[0]);
    QCOMPARE(loadRepeaters(repeatersFile()).repeaters.size(), 3);
    QCOMPARE(station.texts()[2], u"[x] DB0NEU"_s);

    // Cancelling the input box changes nothing.
    station.action(u"&Neues Relais …"_s)->trigger();
    QCOMPARE(loadRepeaters(repeatersFile()).repeaters.size(), 3);
}

void RepeaterMenuTest::badNamesAreRefused_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("slash") << u"&Neues Relais …"_s << u"DB0/2m"_s
                           << u"Der Name eines Relais darf keinen Schrägstrich"_s;
    QTest::newRow("dot dot") << u"&Neues Relais …"_s << u".."_s << u"„..“ kann kein Name"_s;
    QTest::newRow("taken") << u"&Neues Relais …"_s << u"db0xyz"_s
                           << u"Ein Relais namens „DB0XYZ“ gibt es schon."_s;
    QTest::newRow("over-long") << u"&Umbenennen …"_s << QString(65, u'x')
                               << u"Der Name eines Relais darf höchstens 64 Zeichen"_s;
    QTest::newRow("taken, renaming")
        << u"&Umbenennen …"_s << u"DB0XYZ"_s << u"Ein Relais namens „DB0XYZ“ gibt es schon."_s;
}

// A refused name is told under the dialog's title and asked again with the text as typed,
// so that the operator corrects it rather than typing it anew; nothing changes meanwhile.
void RepeaterMenuTest::badNamesAreRefused() {
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const bool renaming = action == u"&Umbenennen …"_s;
    const QString title = renaming ? u"Relais umbenennen"_s : u"Neues Relais"_s;
    Station station;
    station.panel.prompts.inputAnswers.enqueue(name);
    station.action(action)->trigger();
    const QStringList &log = station.panel.prompts.log;
    QCOMPARE(station.panel.prompts.messages.size(), 1);
    QCOMPARE(log.size(), 3);
    QVERIFY2(log[1].startsWith(u"critical|%1|%2"_s.arg(title, message)), qPrintable(log[1]));
    QVERIFY2(log[2].startsWith(u"input|"_s) && log[2].endsWith(u"|"_s + name), qPrintable(log[2]));
    QCOMPARE(loadRepeaters(repeatersFile()), station.list);
    QCOMPARE(station.menu->inUse()->name, u"DB0ABC"_s);

    station.panel.prompts.inputAnswers.enqueue(name);
    station.panel.prompts.inputAnswers.enqueue(u"DB0NEU"_s);
    station.action(action)->trigger();
    QCOMPARE(station.menu->inUse()->name, u"DB0NEU"_s);
    QCOMPARE(loadRepeaters(repeatersFile()).repeaters.size(), renaming ? 2 : 3);
}

void RepeaterMenuTest::rename() {
    Station station;
    station.panel.prompts.inputAnswers.enqueue(u"DB0ABC 2m & 70cm"_s);
    station.action(u"&Umbenennen …"_s)->trigger();
    QVERIFY(station.title().endsWith(u" – Relais DB0ABC 2m & 70cm"_s));
    QCOMPARE(station.texts()[0], u"[x] DB0ABC 2m && 70cm"_s);
    const RepeaterList kept = loadRepeaters(repeatersFile());
    QCOMPARE(kept.repeaters[0], (Repeater{u"DB0ABC 2m & 70cm"_s, station.data}));
    QCOMPARE(kept.lastUsed, u"DB0ABC 2m & 70cm"_s);
}

void RepeaterMenuTest::removeAsksAndNeverTheLast() {
    Station station;
    station.answer = false;
    station.action(u"&Entfernen …"_s)->trigger();
    QCOMPARE(station.asked.size(), 1);
    QVERIFY2(station.asked[0].startsWith(u"Das Relais „DB0ABC“ aus der Liste entfernen?"_s),
             qPrintable(station.asked[0]));
    QVERIFY(station.asked[0].endsWith(u" | Entfernen"_s));
    QCOMPARE(loadRepeaters(repeatersFile()), station.list);

    station.answer = true;
    station.action(u"&Entfernen …"_s)->trigger();
    QCOMPARE(station.texts(), (QStringList{u"[x] DB0XYZ"_s, u"&Neues Relais …"_s,
                                           u"&Umbenennen …"_s, u"&Entfernen …"_s}));
    QCOMPARE(station.code1(), u"2222"_s);
    // The folder and its files stay.
    QVERIFY(QFileInfo::exists(station.data + u"/DTMF_CODE.INI"_s));

    station.action(u"&Entfernen …"_s)->trigger();
    QCOMPARE(station.asked.size(), 2);
    QCOMPARE(
        station.panel.prompts.log,
        QStringList{u"critical|Relais entfernen|„DB0XYZ“ ist das einzige Relais und bleibt: Legen "
                    "Sie erst ein anderes an."_s});
    QCOMPARE(loadRepeaters(repeatersFile()).repeaters.size(), 1);
}

void RepeaterMenuTest::nothingChangesWhileASequencePlays() {
    Station station;
    station.menu->setBusy([] { return true; });
    station.action(u"DB0XYZ"_s)->trigger();
    station.panel.prompts.inputAnswers.enqueue(u"DB0NEU"_s);
    station.action(u"&Neues Relais …"_s)->trigger();
    QCOMPARE(station.code1(), u"1111"_s);
    QCOMPARE(station.texts()[0], u"[x] DB0ABC"_s);
    QCOMPARE(loadRepeaters(repeatersFile()), station.list);
}

void RepeaterMenuTest::folderThatCannotBeMadeIsReportedOnceByName() {
    Station station;
    QVERIFY(QDir(station.list.repeaters[1].folder).removeRecursively());
    QFile blocker(station.data + u"/relais"_s);
    QVERIFY(QDir(station.data + u"/relais"_s).removeRecursively());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    station.action(u"DB0XYZ"_s)->trigger();
    QCOMPARE(station.panel.prompts.messages.size(), 1);
    QVERIFY2(
        station.panel.prompts.log[0].startsWith(
            u"critical|Ordner des Relais|Der Ordner des Relais „DB0XYZ“ lässt sich nicht anlegen"_s),
        qPrintable(station.panel.prompts.log[0]));
    QCOMPARE(station.menu->inUse()->name, u"DB0ABC"_s);
    QCOMPARE(station.texts()[0], u"[x] DB0ABC"_s);
}

// A typed code and a ticked PTT go into the folder of the repeater left, as "Code abspeichern"
// would keep them; values as they were loaded write nothing.
void RepeaterMenuTest::switchingKeepsThePanelsValuesFirst() {
    Station station;
    station.panel.child<QLineEdit>(u"Code1"_s)->setText(u"9876"_s);
    station.panel.window.setPttValue(1);
    station.action(u"DB0XYZ"_s)->trigger();
    QCOMPARE(station.code1(), u"2222"_s);
    const QString xyzCodes = station.list.repeaters[1].folder + u"/DTMF_CODE.INI"_s;
    QVERIFY(QFile::remove(xyzCodes));

    station.action(u"DB0ABC"_s)->trigger();
    QCOMPARE(station.code1(), u"9876"_s);
    QVERIFY(station.panel.window.pttTicked());
    QVERIFY(!QFileInfo::exists(xyzCodes));
    QCOMPARE(station.panel.prompts.log, QStringList());
}

// When the values cannot be kept the operator decides: staying keeps them in the panel.
void RepeaterMenuTest::aValueThatCannotBeKeptIsAskedAbout() {
    Station station;
    QFile codes(station.data + u"/DTMF_CODE.INI"_s);
    QVERIFY(codes.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    station.panel.child<QLineEdit>(u"Code1"_s)->setText(u"9876"_s);

    station.answer = false;
    station.action(u"DB0XYZ"_s)->trigger();
    QCOMPARE(station.asked.size(), 1);
    QVERIFY2(station.asked[0].startsWith(u"Die Werte des Bedienfelds lassen sich nicht "
                                         "speichern:\n"_s),
             qPrintable(station.asked[0]));
    QVERIFY2(station.asked[0].endsWith(u"Trotzdem zu „DB0XYZ“ wechseln? Die Änderungen gehen "
                                       "dann verloren. | Wechseln"_s),
             qPrintable(station.asked[0]));
    QCOMPARE(station.code1(), u"9876"_s);
    QCOMPARE(station.menu->inUse()->name, u"DB0ABC"_s);

    station.answer = true;
    station.action(u"DB0XYZ"_s)->trigger();
    QCOMPARE(station.code1(), u"2222"_s);
    QVERIFY(codes.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
}

// Another panel made a repeater and renamed the one in use: the menu shows both when it opens,
// and a switch here keeps them.
void RepeaterMenuTest::anotherProgramsChangesAreSeenAndKept() {
    Station station;
    RepeaterList other = withNewRepeater(station.list, u"DB0NEU"_s, station.data);
    other = withRenamedRepeater(other, u"DB0ABC"_s, u"DB0ABC 2m"_s);
    saveRepeaters(repeatersFile(), other);

    emit station.menu->menu()->aboutToShow();
    QCOMPARE(station.texts().mid(0, 3),
             (QStringList{u"[x] DB0ABC 2m"_s, u"DB0XYZ"_s, u"DB0NEU"_s}));
    QVERIFY(station.title().endsWith(u" – Relais DB0ABC 2m"_s));

    station.action(u"DB0XYZ"_s)->trigger();
    const RepeaterList kept = loadRepeaters(repeatersFile());
    QCOMPARE(kept.repeaters, other.repeaters);
    QCOMPARE(kept.lastUsed, u"DB0XYZ"_s);
}

// A repeater made again under the name of a removed one finds its folder with the codes and
// history: the operator is asked before it is taken.
void RepeaterMenuTest::aLeftFolderIsTakenOnlyWhenTheOperatorSaysSo() {
    Station station;
    station.action(u"DB0XYZ"_s)->trigger();
    station.action(u"Entfernen …"_s)->trigger();
    QCOMPARE(loadRepeaters(repeatersFile()).repeaters.size(), 1);
    const QString folder = station.list.repeaters[1].folder;
    const QString question = u"Den Ordner %1 gibt es schon (Zugangscodes, Verlauf): übernehmen? | "
                             "Übernehmen"_s.arg(folder);

    station.answer = false;
    station.panel.prompts.inputAnswers.enqueue(u"DB0XYZ"_s);
    station.action(u"Neues Relais …"_s)->trigger();
    QCOMPARE(station.asked.last(), question);
    QCOMPARE(loadRepeaters(repeatersFile()).repeaters.size(), 1);
    QCOMPARE(station.code1(), u"1111"_s);

    station.answer = true;
    station.panel.prompts.inputAnswers.enqueue(u"DB0XYZ"_s);
    station.action(u"Neues Relais …"_s)->trigger();
    QCOMPARE(station.asked.last(), question);
    QCOMPARE(loadRepeaters(repeatersFile()).find(u"DB0XYZ"_s)->folder, folder);
    QCOMPARE(station.code1(), u"2222"_s);
}

// Codes typed into the panel are kept in the folder left before a new repeater is taken into
// use, as a switch keeps them: from a start in the working folder without any repeater, then
// from a repeater. Back in a repeater, the panel shows what was typed there.
void RepeaterMenuTest::aNewRepeaterKeepsTheTypedCodesFirst() {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toLocal8Bit());
    const QString data = home.filePath(u"data/tarvik16"_s);
    const WorkingFolder working;
    RecordingPanel panel(true);
    RepeaterMenu menu(panel.window, panel.prompts, {}, std::nullopt, data);
    // The values as the panel holds them when the repeater is made.
    const auto typeAndMake = [&](const QString &code, const QString &name) {
        panel.child<QLineEdit>(u"Code1"_s)->setText(code);
        const QByteArray typed = accessCodeFileBytes(panel.window.accessCodeSettings());
        panel.prompts.inputAnswers.enqueue(name);
        menu.addNew();
        return typed;
    };
    const auto kept = [](const QString &folder) {
        QFile file(folder + u"/"_s + kAccessCodeFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    QByteArray typed = typeAndMake(u"1111"_s, u"DB0ABC"_s);
    QCOMPARE(menu.inUse()->name, u"DB0ABC"_s);
    QCOMPARE(kept(working.root()), typed);

    typed = typeAndMake(u"2222"_s, u"DB0XYZ"_s);
    QCOMPARE(menu.inUse()->name, u"DB0XYZ"_s);
    QCOMPARE(kept(data + u"/relais/DB0ABC"_s), typed);

    menu.switchTo(u"DB0ABC"_s);
    QCOMPARE(panel.child<QLineEdit>(u"Code1"_s)->text(), u"2222"_s);
    // Asked the names, nothing else.
    QCOMPARE(
        panel.prompts.log,
        QStringList(2, u"input|Name des neuen Relais (z. B. sein Rufzeichen):|Neues Relais|"_s));
}

// A list with a damaged line is not changed from the menu, so that the entry on it is never
// lost: making, renaming and removing say why, naming the line; a switch still loads the
// repeater, and the file stays as it is.
void RepeaterMenuTest::aDamagedListIsNotChanged() {
    Station station;
    QFile file(repeatersFile());
    QVERIFY(file.open(QIODevice::Append));
    file.write("3\\name=\"DB0QQQ\n");
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray damaged = file.readAll();
    file.close();

    station.panel.prompts.inputAnswers.enqueue(u"DB0NEU"_s);
    station.action(u"Neues Relais …"_s)->trigger();
    station.action(u"Umbenennen …"_s)->trigger();
    station.action(u"Entfernen …"_s)->trigger();
    QCOMPARE(station.panel.prompts.log.size(), 3);
    for (const QString &said : std::as_const(station.panel.prompts.log))
        QVERIFY2(said.contains(u"relais.conf, Zeile 10 lässt sich nicht lesen"_s),
                 qPrintable(said));
    QVERIFY(!QFileInfo::exists(station.data + u"/relais/DB0NEU"_s));
    QCOMPARE(station.asked, QStringList());

    station.panel.prompts.log.clear();
    station.action(u"DB0XYZ"_s)->trigger();
    QCOMPARE(station.code1(), u"2222"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

QTEST_MAIN(RepeaterMenuTest)
#include "tst_repeater_menu.moc"
