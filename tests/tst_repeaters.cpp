// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's repeaters as a list: names that can be folder names, folders never shared,
// the first repeater keeping the data folder, the last one never removed, and the list kept in
// its file.

#include "platform/failure.h"
#include "repeaters/repeater_choice.h"
#include "repeaters/repeater_title.h"
#include "repeaters/repeaters.h"

#include "common/settings_file_damage.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;
using namespace Qt::StringLiterals;

namespace {

const QString kData = u"/home/op/.local/share/tarvik16"_s;

// Builds a fresh list on each call: DB0ABC owns the data folder itself, DB0XYZ owns
// data/relais/DB0XYZ, and DB0XYZ is the last used. The outer braces fill the repeater list first
// and then lastUsed.
RepeaterList twoRepeaters() {
    return {{{u"DB0ABC"_s, kData}, {u"DB0XYZ"_s, kData + u"/relais/DB0XYZ"_s}}, u"DB0XYZ"_s};
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name without that suffix.
class RepeatersTest : public QObject {
    Q_OBJECT

  private slots:
    void names_data();
    void names();
    void firstRepeaterKeepsTheDataFolder();
    void newRepeatersGetFoldersOfTheirOwn();
    void rename();
    void remove();
    void choiceAtStart_data();
    void choiceAtStart();
    void keptInItsFile();
    void fileThatCannotBeWritten();
    void damagedFile_data();
    void damagedFile();
    void titlesNameTheRepeaterOnce_data();
    void titlesNameTheRepeaterOnce();
};

// Each row is checked against twoRepeaters, so DB0ABC and DB0XYZ are taken and names clash without
// regard to case. A renaming value names the repeater being renamed, so its own name is not held
// against it.
void RepeatersTest::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("renaming");
    QTest::addColumn<QString>("problem"); // how the message begins; empty: the name is taken

    QTest::newRow("plain") << u"DB0RTM"_s << QString() << QString();
    QTest::newRow("blanks and umlauts") << u"Relais Höhberg 2m"_s << QString() << QString();
    // QString(64, u'x') is the longest name these rows accept; the 65-character row just below is
    // refused.
    QTest::newRow("64 characters") << QString(64, u'x') << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << u"Das Relais braucht einen Namen."_s;
    QTest::newRow("blanks only") << u"   "_s << QString() << u"Das Relais braucht einen Namen."_s;
    QTest::newRow("dot") << u"."_s << QString() << u"„.“ kann kein Name"_s;
    QTest::newRow("dot dot") << u".."_s << QString() << u"„..“ kann kein Name"_s;
    QTest::newRow("slash") << u"DB0/2m"_s << QString() << u"Der Name eines Relais darf keinen"_s;
    QTest::newRow("backslash") << u"DB0\\2m"_s << QString()
                               << u"Der Name eines Relais darf keinen"_s;
    QTest::newRow("control character")
        << u"DB0\n"_s << QString() << u"Der Name eines Relais darf keine Steuerzeichen"_s;
    QTest::newRow("65 characters")
        << QString(65, u'x') << QString() << u"Der Name eines Relais darf höchstens 64 Zeichen"_s;
    QTest::newRow("another's name in other case")
        << u"db0xyz"_s << QString() << u"Ein Relais namens „DB0XYZ“ gibt es schon."_s;
    // "db0xyz" is refused for a new repeater but allowed when DB0XYZ itself is renamed, because
    // the renamed repeater is not counted as a clash with itself.
    QTest::newRow("its own name when renamed") << u"db0xyz"_s << u"DB0XYZ"_s << QString();
    QTest::newRow("another's name when renamed")
        << u"DB0ABC"_s << u"DB0XYZ"_s << u"Ein Relais namens „DB0ABC“ gibt es schon."_s;
}

void RepeatersTest::names() {
    QFETCH(QString, name);
    QFETCH(QString, renaming);
    QFETCH(QString, problem);
    // An empty optional means the name may be used; otherwise it holds the message for the
    // operator.
    const std::optional<QString> found = repeaterNameProblem(name, twoRepeaters(), renaming);
    if (problem.isEmpty()) {
        // On an expected success, any message returned is printed as the failure text, so the
        // cause shows in the log.
        QVERIFY2(!found, qPrintable(found.value_or(QString())));
        return;
    }
    QVERIFY(found);
    // Only the start of the message is compared, so the rest of the wording can change without
    // touching the rows.
    QVERIFY2(found->startsWith(problem), qPrintable(*found));
    // A name that cannot be one changes no list.
    QVERIFY_THROWS_EXCEPTION(RepeaterRefusal, withNewRepeater(twoRepeaters(), name, kData));
}

// On an empty list, withFirstRepeater creates "Relais 1" in the folder it is given. On a list that
// already has repeaters, it returns the list unchanged and ignores the folder ("/elsewhere").
void RepeatersTest::firstRepeaterKeepsTheDataFolder() {
    const RepeaterList first = withFirstRepeater({}, kData);
    QCOMPARE(first.repeaters, (QList<Repeater>{{u"Relais 1"_s, kData}}));
    QCOMPARE(withFirstRepeater(twoRepeaters(), u"/elsewhere"_s), twoRepeaters());
}

// A folder left by a renamed repeater is not given to a new one of that name.
void RepeatersTest::newRepeatersGetFoldersOfTheirOwn() {
    // A new repeater is appended with the folder data/relais/<name>; adding a repeater leaves
    // lastUsed as it was.
    RepeaterList list = withNewRepeater(twoRepeaters(), u"DB0NEU"_s, kData);
    QCOMPARE(list.repeaters.last(), (Repeater{u"DB0NEU"_s, kData + u"/relais/DB0NEU"_s}));
    QCOMPARE(list.lastUsed, u"DB0XYZ"_s);

    // After the rename, DB0ALT keeps relais/DB0XYZ. A new DB0XYZ therefore cannot take that folder
    // and gets "relais/DB0XYZ-2" instead.
    list = withRenamedRepeater(list, u"DB0XYZ"_s, u"DB0ALT"_s);
    list = withNewRepeater(list, u"DB0XYZ"_s, kData);
    QCOMPARE(list.find(u"DB0ALT"_s)->folder, kData + u"/relais/DB0XYZ"_s);
    QCOMPARE(list.find(u"DB0XYZ"_s)->folder, kData + u"/relais/DB0XYZ-2"_s);
}

void RepeatersTest::rename() {
    // The old name is found without regard to case ("db0xyz" finds DB0XYZ). The folder stays, and
    // lastUsed follows the rename because the renamed repeater was the last used.
    const RepeaterList list = withRenamedRepeater(twoRepeaters(), u"db0xyz"_s, u"DB0XYZ 70cm"_s);
    QCOMPARE(list.repeaters[1], (Repeater{u"DB0XYZ 70cm"_s, kData + u"/relais/DB0XYZ"_s}));
    QCOMPARE(list.lastUsed, u"DB0XYZ 70cm"_s);
    // A rename that changes only the case is accepted and stored exactly as given.
    QCOMPARE(withRenamedRepeater(twoRepeaters(), u"DB0XYZ"_s, u"db0xyz"_s).repeaters[1].name,
             u"db0xyz"_s);
    // Renaming a name that is not in the list throws RepeaterRefusal and changes nothing.
    QVERIFY_THROWS_EXCEPTION(RepeaterRefusal,
                             withRenamedRepeater(twoRepeaters(), u"fehlt"_s, u"neu"_s));
}

// The last repeater stays; removing the one used last makes the first the last used.
void RepeatersTest::remove() {
    // DB0XYZ was the last used, so removing it moves lastUsed to the one left, DB0ABC.
    const RepeaterList one = withoutRepeater(twoRepeaters(), u"DB0XYZ"_s);
    QCOMPARE(one.repeaters, (QList<Repeater>{{u"DB0ABC"_s, kData}}));
    QCOMPARE(one.lastUsed, u"DB0ABC"_s);
    // The try/catch lets the refusal's text be compared exactly; QFAIL is reached only if no
    // refusal is thrown.
    try {
        withoutRepeater(one, u"DB0ABC"_s);
        QFAIL("the last repeater was removed");
    } catch (const RepeaterRefusal &refusal) {
        QCOMPARE(refusal.message(),
                 u"„DB0ABC“ ist das einzige Relais und bleibt: Legen Sie erst ein anderes an."_s);
    }
    // Removing a repeater that is not the last used leaves lastUsed unchanged.
    QCOMPARE(withoutRepeater(twoRepeaters(), u"DB0ABC"_s).lastUsed, u"DB0XYZ"_s);
}

// The after column is the list the choice is expected to return, including any new first repeater
// or changed lastUsed.
void RepeatersTest::choiceAtStart_data() {
    QTest::addColumn<RepeaterList>("list");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QString>("repeater"); // its name; empty: none; "!" and a message: refused
    QTest::addColumn<RepeaterList>("after");

    const RepeaterList two = twoRepeaters();
    RepeaterList abcLast = two;
    abcLast.lastUsed = u"DB0ABC"_s;
    // noneLast names a repeater that is not in the list, to show the fall back to the first
    // repeater.
    RepeaterList noneLast = two;
    noneLast.lastUsed = u"DB0WEG"_s;
    // This is the list expected when the menu starts with no list: withFirstRepeater's "Relais 1"
    // in the data folder, also marked as the last used.
    const RepeaterList first{{{u"Relais 1"_s, kData}}, u"Relais 1"_s};

    // Without the menu and without a request, no repeater is chosen and the list comes back
    // unchanged, even when there is no list yet.
    QTest::newRow("terminal") << two << QString() << false << QString() << two;
    QTest::newRow("terminal, no list yet")
        << RepeaterList{} << QString() << false << QString() << RepeaterList{};
    QTest::newRow("menu, first start")
        << RepeaterList{} << QString() << true << u"Relais 1"_s << first;
    QTest::newRow("menu, last used") << two << QString() << true << u"DB0XYZ"_s << two;
    // lastUsed names no listed repeater, so the first one, DB0ABC, is chosen and becomes lastUsed.
    QTest::newRow("menu, last used is gone")
        << noneLast << QString() << true << u"DB0ABC"_s << abcLast;
    // A request is matched without regard to case ("db0abc"), the stored name DB0ABC is returned,
    // and choosing it makes it the last used.
    QTest::newRow("requested") << two << u"db0abc"_s << false << u"DB0ABC"_s << abcLast;
    QTest::newRow("requested from the menu")
        << two << u"DB0ABC"_s << true << u"DB0ABC"_s << abcLast;
    // An unknown request is refused. The message lists the existing names in list order, and a
    // different message is used when the list is empty.
    QTest::newRow("requested, unknown")
        << two << u"DB0QQQ"_s << false
        << u"!Ein Relais namens „DB0QQQ“ gibt es nicht. Angelegt sind: DB0ABC, DB0XYZ."_s << two;
    QTest::newRow("requested, no list yet")
        << RepeaterList{} << u"DB0QQQ"_s << false
        << u"!Ein Relais namens „DB0QQQ“ gibt es nicht; noch ist keines angelegt (Menü „Relais“ "
           "des Bedienfelds)."_s
        << RepeaterList{};
}

void RepeatersTest::choiceAtStart() {
    QFETCH(RepeaterList, list);
    QFETCH(QString, requested);
    QFETCH(bool, fromMenu);
    QFETCH(QString, repeater);
    QFETCH(RepeaterList, after);
    try {
        // repeaterForStart either returns the chosen repeater, or none, together with the list to
        // keep, or it throws RepeaterRefusal.
        const RepeaterChoice choice = repeaterForStart(list, requested, fromMenu, kData);
        QCOMPARE(choice.repeater ? choice.repeater->name : QString(), repeater);
        QCOMPARE(choice.list, after);
        // The chosen repeater's folder must equal the folder of that name in the expected list,
        // e.g. DB0ABC gives kData.
        if (choice.repeater)
            QCOMPARE(choice.repeater->folder, after.find(repeater)->folder);
    } catch (const RepeaterRefusal &refusal) {
        // The '!' prefix lets a refusal share the name column. A row that expects a name fails
        // here, and a refusal row that gets no refusal fails at the name comparison above.
        QCOMPARE(u'!' + refusal.message(), repeater);
    }
}

// The tarvik16 subfolder does not exist in the fresh temporary directory. A missing file loads as
// an empty list, and the first save has to succeed there anyway.
void RepeatersTest::keptInItsFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"tarvik16/relais.conf"_s);
    QCOMPARE(loadRepeaters(file), RepeaterList{});
    RepeaterList list = twoRepeaters();
    // This name mixes a comma, quotes, an equals sign, a semicolon and brackets, and it must come
    // back from the file unchanged.
    list = withNewRepeater(list, u"Relais, \"Höhe\" = 1; [a]"_s, kData);
    saveRepeaters(file, list);
    QCOMPARE(loadRepeaters(file), list);
    // Saving replaces the earlier contents: three repeaters minus DB0ABC leaves two on reload.
    saveRepeaters(file, withoutRepeater(list, u"DB0ABC"_s));
    QCOMPARE(loadRepeaters(file).repeaters.size(), 2);
}

// A plain file named tarvik16 stands where the folder for relais.conf would be, so saving must
// fail. It must throw Failure with PathFileAccess, and the reason must name the file.
void RepeatersTest::fileThatCannotBeWritten() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath(u"tarvik16"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        saveRepeaters(dir.filePath(u"tarvik16/relais.conf"_s), twoRepeaters());
        QFAIL("no failure");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), error::PathFileAccess);
        QVERIFY(failure.reason().contains(u"relais.conf"_s));
    }
}

// The list as an earlier version of the program wrote it.
const QByteArray kWholeList = "[General]\n"
                              "last=DB0XYZ\n"
                              "\n"
                              "[relais]\n"
                              "1\\folder=/d/abc\n"
                              "1\\name=DB0ABC\n"
                              "2\\folder=/d/xyz\n"
                              "2\\name=DB0XYZ\n"
                              "size=2\n";

// Replaces the line with the given 1-based number. Splitting leaves an empty last element after
// the final newline, so joining keeps that newline, e.g. withLine(6, …) replaces "1\name=DB0ABC".
QByteArray withLine(int number, const QByteArray &line) {
    QList<QByteArray> lines = kWholeList.split('\n');
    lines[number - 1] = line;
    return lines.join('\n');
}

// Each row holds the raw bytes, the expected 1-based damaged line numbers, the names read in
// order, and the last used name, which is empty when its line is damaged.
void RepeatersTest::damagedFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("damagedLines");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("last");

    const QStringList both{u"DB0ABC"_s, u"DB0XYZ"_s};
    QTest::newRow("whole") << kWholeList << QList<int>{} << both << u"DB0XYZ"_s;
    // Windows line ends and a leading comment must not count as damage; the comment shifts no
    // reported line because no line is damaged.
    QTest::newRow("with CR LF and a comment")
        << QByteArray(kWholeList).replace("\n", "\r\n").prepend("; von Hand\r\n") << QList<int>{}
        << both << u"DB0XYZ"_s;
    QTest::newRow("names with quotes, commas and umlauts, as written")
        << withLine(6, "1\\name=\"Relais, \\\"H\xc3\xb6he\\\" = 1; [a]\"") << QList<int>{}
        << QStringList{u"Relais, \"Höhe\" = 1; [a]"_s, u"DB0XYZ"_s} << u"DB0XYZ"_s;
    // The reader would take every line behind an open quote into this one value.
    QTest::newRow("stray quote in a name") << withLine(6, "1\\name=\"DB0ABC") << QList<int>{6}
                                           << QStringList{u"DB0XYZ"_s} << u"DB0XYZ"_s;
    // A damaged "last=" line costs only lastUsed; both repeaters are still read.
    QTest::newRow("stray quote in the first line of values")
        << withLine(2, "last=\"DB0XYZ") << QList<int>{2} << both << QString();
    QTest::newRow("escape at the end of a line")
        << withLine(5, "1\\folder=/d/abc\\") << QList<int>{5} << QStringList{u"DB0XYZ"_s}
        << u"DB0XYZ"_s;
    QTest::newRow("cut short inside a line, the count lost")
        << kWholeList.left(kWholeList.indexOf("2\\name") + 4) << QList<int>{8}
        << QStringList{u"DB0ABC"_s} << u"DB0XYZ"_s;
    // The explicit length of 15 (12 text bytes plus 3) keeps the zero byte, which would otherwise
    // end the literal early.
    QTest::newRow("bytes that are no text")
        << withLine(7, QByteArray("2\\folder=/d/\x00\x01\xff", 15)) << QList<int>{7}
        << QStringList{u"DB0ABC"_s} << u"DB0XYZ"_s;
    QTest::newRow("Latin-1, not UTF-8") << withLine(8, "2\\name=H\xf6he") << QList<int>{8}
                                        << QStringList{u"DB0ABC"_s} << u"DB0XYZ"_s;
    // The entries under it cannot be told from those of another section.
    QTest::newRow("section not closed")
        << withLine(4, "[relais") << QList<int>{4, 5, 6, 7, 8, 9} << QStringList{} << u"DB0XYZ"_s;
    QTest::newRow("line without a value")
        << withLine(3, "DB0QQQ") << QList<int>{3} << both << u"DB0XYZ"_s;
    QTest::newRow("two damaged lines, both named")
        << withLine(2, "last=\"DB0XYZ").replace("2\\name=DB0XYZ", "2\\name=\"DB0XYZ Berg")
        << QList<int>{2, 8} << QStringList{u"DB0ABC"_s} << QString();
}

// Damaged lines are found and passed over, the entries that can be read are used; the list
// is not changed until the file is mended, so that no entry on a damaged line is lost: the
// refusal names every damaged line and leaves the file as it is. A whole list is rewritten
// after a change, the old file beside it.
void RepeatersTest::damagedFile() {
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, damagedLines);
    QFETCH(QStringList, names);
    QFETCH(QString, last);

    // The content is written byte for byte, so the reader sees exactly the damage of the row.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"relais.conf"_s);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    // Returns a whole file, or empty when it cannot be opened. It is used to compare the file and
    // its backup with what was written.
    const auto readFile = [](const QString &path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };

    // readRepeaters reports damaged lines beside the list instead of throwing, so the readable
    // entries can be checked.
    const StoredRepeaters stored = readRepeaters(file);
    QCOMPARE(stored.damagedLines, damagedLines);
    QStringList read;
    for (const Repeater &repeater : stored.list.repeaters)
        read.append(repeater.name);
    QCOMPARE(read, names);
    QCOMPARE(stored.list.lastUsed, last);

    // A RepeaterChange maps the current list to the new one; changeRepeaters reads the file,
    // applies the change and writes the result.
    const RepeaterChange addOne = [](const RepeaterList &now) {
        return withNewRepeater(now, u"DL0NEU"_s, kData);
    };
    // On an undamaged file, changeRepeaters returns the list it wrote, and backupFile(file) holds
    // the bytes as they were before the change.
    if (damagedLines.isEmpty()) {
        const RepeaterList changed = changeRepeaters(file, addOne);
        QCOMPARE(loadRepeaters(file), changed);
        QCOMPARE(changed.repeaters.size(), names.size() + 1);
        QCOMPARE(readFile(backupFile(file)), content);
        return;
    }
    // On a damaged file, the refusal's reason starts with the path, then the damaged lines as
    // linesText formats them, then " l".
    try {
        changeRepeaters(file, addOne);
        QFAIL("a damaged list was changed");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), error::PathFileAccess);
        QVERIFY2(failure.reason().startsWith(file + u", "_s + linesText(damagedLines) + u" l"_s),
                 qPrintable(failure.reason()));
    }
    // The damaged file is left byte for byte, and no backup is made.
    QCOMPARE(readFile(file), content);
    QVERIFY(!QFileInfo::exists(backupFile(file)));
}

// A name that is the word "Relais" in any case, or starts with it as a word, stands alone after
// the dash. Any other name, even "Relaisstelle", gets "Relais " before it, and an empty name
// leaves the title bare.
void RepeatersTest::titlesNameTheRepeaterOnce_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("callsign") << u"DB0XYZ"_s << u"Fenster – Relais DB0XYZ"_s;
    QTest::newRow("the first repeater") << firstRepeaterName() << u"Fenster – Relais 1"_s;
    QTest::newRow("named so, small letters") << u"relais Nord"_s << u"Fenster – relais Nord"_s;
    QTest::newRow("the word alone") << u"Relais"_s << u"Fenster – Relais"_s;
    QTest::newRow("a longer word") << u"Relaisstelle"_s << u"Fenster – Relais Relaisstelle"_s;
    QTest::newRow("none") << QString() << u"Fenster"_s;
}

void RepeatersTest::titlesNameTheRepeaterOnce() {
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(titleNamingRepeater(u"Fenster"_s, name), title);
}

QTEST_GUILESS_MAIN(RepeatersTest)
#include "tst_repeaters.moc"
