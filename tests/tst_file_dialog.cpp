// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_prompts.h"
#include "platform/testing/recording_prompts.h"
#include "widgets/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using tarvik::Dialog;
using tarvik::FileFilter;
using tarvik::testing::RecordingPrompts;

using DialogCall = std::function<QString(const Dialog &)>;
// Registering the std::function type lets QTest::addColumn and QFETCH carry each row's dialog call
// through the data table as a QVariant.
Q_DECLARE_METATYPE(DialogCall)

namespace {

// How one real file dialog went: what the call returned, whether the dialog was still open
// after the test's action (and had to be cancelled), and the texts of any boxes that it
// showed on top of itself.
struct DialogRun {
    QString result;
    // Set only when the file dialog is still the modal widget on a tick after the action has run.
    // The driver then rejects it, so that the blocking call can return.
    bool stayedOpen = false;
    QStringList boxesOnTop;
};

// Runs `call`, which shows a real file dialog, and lets `act` work on that dialog once.
DialogRun driveFileDialog(const std::function<QString()> &call,
                          const std::function<void(QFileDialog &)> &act) {
    DialogRun run;
    bool acted = false;
    // The timer fires every 10 ms inside the nested event loop that the modal dialog runs during
    // call(). It lives on the stack until call() returns, so it keeps watching for as long as the
    // dialog or its boxes are open.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // Message boxes are recorded and rejected before anything else is done. This way a box
        // that the dialog raises over itself never blocks the run.
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            run.boxesOnTop.append(box->text());
            box->reject();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // The action runs only on the first tick that finds the file dialog on top. Any later
            // tick that still finds it there means the action did not close it.
            if (!acted) {
                acted = true;
                // Queued, so that the driver can go on closing boxes that the action opens.
                QTimer::singleShot(0, dialog, [&act, dialog] { act(*dialog); });
            } else {
                run.stayedOpen = true;
                dialog->reject();
            }
        }
    });
    driver.start(10);
    // This blocks until the dialog closes. The rows expect an empty string when the dialog ends by
    // rejection.
    run.result = call();
    return run;
}

// Types a name into the dialog's name field and confirms it, as the operator does.
void confirmName(QFileDialog &dialog, const QString &name) {
    // The field is found by its object name inside Qt's own widget-based dialog. QVERIFY returns
    // from this helper on failure, which is why the helper returns void.
    auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
    QVERIFY(edit);
    edit->setText(name);
    // QFileDialog::accept is protected, so the call goes through the public QDialog::accept. Being
    // virtual, it still reaches QFileDialog's own checks of the typed name, such as refusing a
    // missing file when opening.
    static_cast<QDialog &>(dialog).accept();
}

// Creates the file or truncates an existing one. The bytes are written out when the QFile closes
// at the end of the scope, before any dialog looks for the file.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The patterns of a Qt name filter "description (patterns)", as Qt's dialogs take them.
QStringList patternsOf(const QString &nameFilter) {
    // The greedy first group makes the second capture the text inside the last parentheses at the
    // very end. For "TXT (*.txt) (*.txt *.TXT)" it gives ["*.txt", "*.TXT"]. A filter with no
    // closing parenthesis at its end gives an empty list.
    const QRegularExpression re(QStringLiteral("^(.*)\\(([^()]*)\\)$"));
    return re.match(nameFilter).captured(2).split(u' ', Qt::SkipEmptyParts);
}

// Matching is case sensitive and anchored to the whole name. So "werte.txt.bak" fails "*.txt", and
// any case folding that the rows expect must come from the patterns that qtNameFilter wrote.
bool matchesAny(const QStringList &patterns, const QString &fileName) {
    for (const QString &p : patterns)
        if (QRegularExpression::fromWildcard(p, Qt::CaseSensitive).match(fileName).hasMatch())
            return true;
    return false;
}

// A single description|pattern pair whose description keeps its trailing blank. It parses to {"TXT
// (*.txt) ", "*.txt"}.
const QString kTxtFilter = QStringLiteral("TXT (*.txt) |*.txt");

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

  private:
    QTemporaryDir dir_;
    QString startFolder_;

  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        startFolder_ = QDir::currentPath();
        // From here on, QDir::currentPath is the temporary folder. The dialogArguments rows read
        // it as the folder a dialog falls back to.
        QVERIFY(QDir::setCurrent(dir_.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(startFolder_); }

    // A pair needs both a description and a pattern, and the list ends at the first empty item. In
    // "A||B|*.b", "A" has an empty pattern, so nothing is kept, not even "B".
    void filterText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<FileFilter>>("expected");
        const QList<FileFilter> txt = {{"TXT (*.txt) ", "*.txt"}};
        QTest::newRow("description keeps its blank") << kTxtFilter << txt;
        QTest::newRow("final bar changes nothing") << "TXT (*.txt) |*.txt|" << txt;
        // The program's default text has to parse to exactly one pair that takes every file.
        QTest::newRow("default") << tarvik::kDefaultFilterText
                                 << QList<FileFilter>{{"Alle Dateien (*.*)", "*.*"}};
        QTest::newRow("two pairs")
            << "TXT|*.txt|Alle|*.*|" << QList<FileFilter>{{"TXT", "*.txt"}, {"Alle", "*.*"}};
        QTest::newRow("empty") << "" << QList<FileFilter>{};
        QTest::newRow("a bar alone") << "|" << QList<FileFilter>{};
        QTest::newRow("description without pattern dropped") << "TXT (*.txt) |*.txt|Rest" << txt;
        QTest::newRow("description alone") << "TXT" << QList<FileFilter>{};
        QTest::newRow("list ends at an empty item") << "TXT (*.txt) |*.txt||*.log|LOG|*.log" << txt;
        QTest::newRow("empty pattern ends the list") << "A||B|*.b" << QList<FileFilter>{};
    }
    void filterText() {
        QFETCH(QString, text);
        QFETCH(QList<FileFilter>, expected);
        QCOMPARE(tarvik::parseFilterText(text), expected);
    }

    // What the dialogs are asked to show: a left-out argument takes its default, a passed
    // one counts even when it is empty.
    void dialogArguments_data() {
        QTest::addColumn<DialogCall>("call");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QList<FileFilter>>("filters");
        // Read in the data function, after initTestCase has made the temporary folder current.
        const QString cwd = QDir::currentPath();
        const QList<FileFilter> all = {{"Alle Dateien (*.*)", "*.*"}};
        const QList<FileFilter> txt = {{"TXT (*.txt) ", "*.txt"}};
        QTest::newRow("open, all left out")
            << DialogCall([](const Dialog &d) { return d.OpenFile(); }) << "open|" + cwd << all;
        QTest::newRow("open, filter given")
            << DialogCall([](const Dialog &d) { return d.OpenFile(kTxtFilter); }) << "open|" + cwd
            << txt;
        QTest::newRow("open, empty filter given")
            << DialogCall([](const Dialog &d) { return d.OpenFile(QString()); }) << "open|" + cwd
            << QList<FileFilter>{};
        QTest::newRow("open, folder given")
            << DialogCall([](const Dialog &d) { return d.OpenFile(std::nullopt, "/srv/werte"); })
            << "open|/srv/werte" << all;
        // An empty folder that is passed stays empty in the log ("open|") rather than falling back
        // to the current folder.
        QTest::newRow("open, empty folder given")
            << DialogCall([](const Dialog &d) { return d.OpenFile(std::nullopt, QString()); })
            << "open|" << all;
        QTest::newRow("save, all left out")
            << DialogCall([](const Dialog &d) { return d.SaveFile(); }) << "save||" + cwd << all;
        QTest::newRow("save, name and filter given")
            << DialogCall([](const Dialog &d) { return d.SaveFile("werte.txt", kTxtFilter); })
            << "save|werte.txt|" + cwd << txt;
        // An empty filter text gives no filters at all, not the default.
        QTest::newRow("save, everything given")
            << DialogCall([](const Dialog &d) { return d.SaveFile("w", "", "/tmp"); })
            << "save|w|/tmp" << QList<FileFilter>{};
    }
    void dialogArguments() {
        QFETCH(DialogCall, call);
        QFETCH(QString, logLine);
        QFETCH(QList<FileFilter>, filters);
        RecordingPrompts prompts;
        // Only one answer is queued. The second call finds none, and the row expects an empty
        // string, as for a cancelled dialog.
        prompts.fileAnswers.enqueue("/srv/werte/gewaehlt.txt");
        const Dialog dialog(prompts);
        QCOMPARE(call(dialog), QStringLiteral("/srv/werte/gewaehlt.txt"));
        // Compared before the second call, so the log and the filters each hold the entry of the
        // first call alone.
        QCOMPARE(prompts.log, QStringList{logLine});
        QCOMPARE(prompts.dialogFilters, QList<QList<FileFilter>>{filters});
        QCOMPARE(call(dialog), QString()); // cancelled
    }

    // The Dialog is built while the temporary folder is current and then used in another one. The
    // log must name the other folder, so the default folder is read at each call, not when the
    // Dialog is built.
    void defaultFolderIsTakenAtTheCall() {
        RecordingPrompts prompts;
        const Dialog dialog(prompts);
        QTemporaryDir other;
        QVERIFY(QDir::setCurrent(other.path()));
        dialog.OpenFile();
        dialog.SaveFile();
        // Switched back before the checks, so that a failing QCOMPARE cannot leave the process
        // inside a folder that is deleted when `other` goes out of scope.
        QVERIFY(QDir::setCurrent(dir_.path()));
        // Compared in canonical form, since the folder read back as the current path may differ in
        // links from other.path().
        const QString folder = QDir(other.path()).canonicalPath();
        QCOMPARE(prompts.log, (QStringList{"open|" + folder, "save||" + folder}));
    }

    // Patterns match as on Windows: letter case does not matter, "*.*" takes every file.
    void qtNameFilters_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("shown");
        QTest::newRow("txt") << "TXT (*.txt) "
                             << "*.txt"
                             << "werte.txt" << true;
        QTest::newRow("TXT") << "TXT (*.txt) "
                             << "*.txt"
                             << "QZ7RTM.TXT" << true;
        QTest::newRow("Txt") << "TXT (*.txt) "
                             << "*.txt"
                             << "werte.Txt" << true;
        QTest::newRow("other ending") << "TXT (*.txt) "
                                      << "*.txt"
                                      << "werte.txt.bak" << false;
        QTest::newRow("no dot") << "TXT (*.txt) "
                                << "*.txt"
                                << "wertetxt" << false;
        QTest::newRow("all files, no dot") << "Alle Dateien (*.*)"
                                           << "*.*"
                                           << "README" << true;
        QTest::newRow("all files") << "Alle Dateien (*.*)"
                                   << "*.*"
                                   << "a.ini" << true;
        QTest::newRow("two patterns, first") << "Texte"
                                             << "*.txt;*.ini"
                                             << "a.INI" << true;
        // The patterns are given with ";" and "; " as separators. patternsOf only splits on
        // blanks, so the rows expect qtNameFilter to turn either form into blank-separated
        // patterns.
        QTest::newRow("two patterns, neither") << "Texte"
                                               << "*.txt; *.ini"
                                               << "a.wav" << false;
    }
    void qtNameFilters() {
        QFETCH(QString, description);
        QFETCH(QString, pattern);
        QFETCH(QString, fileName);
        QFETCH(bool, shown);
        const QString nameFilter = tarvik::qtNameFilter({description, pattern});
        // Only the trimmed description is required at the start. For "TXT (*.txt) " the filter
        // must begin with "TXT (*.txt) (", and patternsOf then reads the last parentheses.
        QVERIFY2(nameFilter.startsWith(description.trimmed() + " ("), qPrintable(nameFilter));
        QCOMPARE(matchesAny(patternsOf(nameFilter), fileName), shown);
    }

    void realOpenDialogReturnsAnExistingFile() {
        writeFile(dir_.filePath("werte.txt"), "A:800;\r\n");
        tarvik::QtPrompts prompts;
        QString shownFolder;
        QStringList shownFilters;
        const DialogRun run = driveFileDialog(
            [&] {
                return prompts.openFile({{"TXT (*.txt) ", "*.txt"}}, dir_.path());
            },
            [&](QFileDialog &dialog) {
                // The folder and the filters are read inside the action, while the dialog still
                // exists. They are only compared after it has closed.
                shownFolder = dialog.directory().absolutePath();
                shownFilters = dialog.nameFilters();
                confirmName(dialog, "werte.txt");
            });
        QCOMPARE(shownFolder, dir_.path());
        // One FileFilter in must give exactly one Qt name filter.
        QCOMPARE(shownFilters.size(), 1);
        QCOMPARE(run.result, dir_.filePath("werte.txt"));
        QVERIFY(!run.stayedOpen);
        QCOMPARE(run.boxesOnTop, QStringList());
    }

    void realOpenDialogRefusesAMissingFile() {
        tarvik::QtPrompts prompts;
        const DialogRun run = driveFileDialog(
            [&] {
                return prompts.openFile({{"TXT (*.txt) ", "*.txt"}}, dir_.path());
            },
            [](QFileDialog &dialog) { confirmName(dialog, "fehlt.txt"); });
        // Qt's box reports the missing name and is rejected by the driver. The next tick finds the
        // dialog still open, rejects it, and so the call returns nothing.
        QCOMPARE(run.result, QString());
        QCOMPARE(run.boxesOnTop.size(), 1); // Qt's "file not found"
        QVERIFY(run.stayedOpen);
    }

    // Save: an existing file is returned without a question, a typed name gets no extension.
    void realSaveDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("existing file") << "alt.txt";
        QTest::newRow("name without extension") << "werte";
    }
    void realSaveDialog() {
        QFETCH(QString, typed);
        // Written for every row, so the "existing file" row has a file to overwrite. An empty
        // boxesOnTop then shows that no overwrite question was asked.
        writeFile(dir_.filePath("alt.txt"), "A:800;\r\n");
        tarvik::QtPrompts prompts;
        QString shownFolder;
        const DialogRun run = driveFileDialog(
            [&] {
                // The initial name is left empty, and the single TXT filter is offered.
                return prompts.saveFile({}, {{"TXT (*.txt) ", "*.txt"}}, dir_.path());
            },
            [&](QFileDialog &dialog) {
                shownFolder = dialog.directory().absolutePath();
                confirmName(dialog, typed);
            });
        QCOMPARE(shownFolder, dir_.path());
        // "werte" comes back as dir_/werte: no ".txt" is added from the selected filter.
        QCOMPARE(run.result, dir_.filePath(typed));
        QCOMPARE(run.boxesOnTop, QStringList());
        QVERIFY(!run.stayedOpen);
    }

    void realSaveDialogShowsTheInitialNameAndCancelGivesNothing() {
        tarvik::QtPrompts prompts;
        QString shownName;
        const DialogRun run =
            driveFileDialog([&] { return prompts.saveFile("vorschlag.txt", {}, dir_.path()); },
                            [&](QFileDialog &dialog) {
                                // If the field is missing, shownName stays empty and the compare
                                // below fails.
                                if (auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit"))
                                    shownName = edit->text();
                                // Rejecting closes the dialog before the driver's next tick, so
                                // the call returns an empty string.
                                dialog.reject();
                            });
        QCOMPARE(shownName, QStringLiteral("vorschlag.txt"));
        QCOMPARE(run.result, QString());
    }
};

// Real dialogs need a full QApplication, which QTEST_MAIN creates, unlike the GUI-less main of the
// flag test.
QTEST_MAIN(FileDialogTest)
#include "tst_file_dialog.moc"
