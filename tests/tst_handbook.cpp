// SPDX-License-Identifier: GPL-3.0-or-later
// The handbook inside the program: it explains every window and dialog (each anchor the
// windows give to F1) and every error number the program can report, its links lead somewhere,
// and F1 opens it at the chapter of what has the focus, also over a modal report.

#include "help/about_text.h"
#include "help/handbook.h"
#include "help/help_chapters.h"
#include "help/help_key.h"
#include "panel/command_catalogue.h"
#include "parameters/parameter_window.h"
#include "platform/failure.h"
#include "platform/qt_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "recording_panel.h"
#include "station/com_port_choice.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;
using tarvik::testing::RecordingSerialPort;

namespace {

// The windows and dialogs that F1 is tried in, each shown and active with the focus on one of
// its controls.
struct Windows {
    RecordingPanel panel;
    RecordingPrompts prompts;
    ParameterWindow parameters{prompts, std::make_unique<RecordingSerialPort>()};
    ComPortDialog ports{QStringLiteral("COM1"), &panel.window, QStringLiteral("/nonexistent")};

    QWidget *focusIn(const QString &which) {
        QWidget *window = which == u"panel"        ? static_cast<QWidget *>(&panel.window)
                          : which == u"parameters" ? static_cast<QWidget *>(&parameters)
                                                   : &ports;
        QWidget *control = which == u"panel" ? window->findChild<QWidget *>(QStringLiteral("Code3"))
                           : which == u"parameters"
                               ? window->findChild<QWidget *>(QStringLiteral("PK1"))
                               : window->findChild<QWidget *>(QStringLiteral("devicePath"));
        window->show();
        window->activateWindow();
        if (!control || !QTest::qWaitForWindowActive(window))
            return nullptr;
        control->setFocus();
        return control;
    }
};

// The anchors the handbook defines (<a name="...">).
QSet<QString> anchorsOfHandbook() {
    QSet<QString> anchors;
    static const QRegularExpression name(QStringLiteral("<a name=\"([^\"]+)\""));
    for (const QRegularExpressionMatch &match : name.globalMatch(handbookHtml()))
        anchors.insert(match.captured(1));
    return anchors;
}

// The handbook window that shows now, if any.
HandbookWindow *shownHandbook() {
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *handbook = qobject_cast<HandbookWindow *>(widget);
            handbook && handbook->isVisible())
            return handbook;
    return nullptr;
}

// The vertical place of an anchor in the handbook's text, or -1 when it has none.
int anchorTop(const HandbookWindow &handbook, const QString &anchor) {
    const QTextDocument &document = *handbook.document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().anchorNames().contains(anchor))
                return int(document.documentLayout()->blockBoundingRect(block).top());
    return -1;
}

// The anchors of the error numbers, in the order they stand in the handbook.
QStringList errorAnchorsInOrder() {
    QStringList anchors;
    static const QRegularExpression name(QStringLiteral("<a name=\"(fehler-\\d+)\""));
    for (const QRegularExpressionMatch &match : name.globalMatch(handbookHtml()))
        anchors.append(match.captured(1));
    return anchors;
}

void closeHandbooks() {
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *handbook = qobject_cast<HandbookWindow *>(widget))
            handbook->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class HandbookTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() { closeHandbooks(); }
    void everyWindowAndDialogHasItsChapter();
    void everyErrorNumberIsExplained();
    void everyLinkLeadsToAnAnchor();
    void everyPictureNamedIsThere();
    void reportsPointToTheirNumber_data();
    void reportsPointToTheirNumber();
    void theWindowShowsTheChapterAsked();
    void theChapterStandsAtTheTop_data();
    void theChapterStandsAtTheTop();
    void searchFindsEachPlaceInTurn();
    void aFailedSearchKeepsTheReadingPlace();
    void aPlaceFoundStandsInTheMiddle();
    void escapeEndsTheSearchThenClosesTheHandbook();
    void groupsListTheirButtonsCommandCharacters();
    void f1OpensTheChapterOfTheWindowInUse_data() { windows_data(); }
    void f1OpensTheChapterOfTheWindowInUse();
    void theHelpMenuOpensTheContents_data() { windows_data(); }
    void theHelpMenuOpensTheContents();
    void f1OverAMessageBox_data();
    void f1OverAMessageBox();
    void theHandbookOutlivesTheReport();

  private:
    // The windows and dialogs F1 is tried in.
    static void windows_data();
};

void HandbookTest::everyWindowAndDialogHasItsChapter() {
    const QSet<QString> anchors = anchorsOfHandbook();
    for (const QString &chapter : help::all)
        QVERIFY2(anchors.contains(chapter), qPrintable(chapter));
}

// Checked against the program's own list of numbers, not a copy of it.
void HandbookTest::everyErrorNumberIsExplained() {
    const QSet<QString> anchors = anchorsOfHandbook();
    for (const int number : error::kAll)
        QVERIFY2(anchors.contains(errorNumberAnchor(number)), qPrintable(QString::number(number)));
    // And the handbook explains no number the program does not have.
    for (const QString &anchor : anchors)
        if (anchor.startsWith(QStringLiteral("fehler-")))
            QVERIFY2(std::ranges::find(error::kAll, anchor.mid(7).toInt()) != error::kAll.end(),
                     qPrintable(anchor));
}

void HandbookTest::everyLinkLeadsToAnAnchor() {
    const QSet<QString> anchors = anchorsOfHandbook();
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    for (const QRegularExpressionMatch &match : link.globalMatch(handbookHtml())) {
        ++links;
        QVERIFY2(anchors.contains(match.captured(1)), qPrintable(match.captured(1)));
    }
    QVERIFY(links > 0);
}

// Each picture the handbook names loads in its window as the window resolves it (beside the
// handbook), carries a text for those who cannot see it, and every picture carried is named.
void HandbookTest::everyPictureNamedIsThere() {
    HandbookWindow window;
    window.showChapter(help::Panel);
    static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\" alt=\"([^\"]*)\""));
    QSet<QString> named;
    for (const QRegularExpressionMatch &match : image.globalMatch(handbookHtml())) {
        const QString source = match.captured(1);
        QVERIFY2(!match.captured(2).trimmed().isEmpty(), qPrintable(source));
        const QVariant data = window.loadResource(QTextDocument::ImageResource, QUrl(source));
        QImage picture;
        QVERIFY2(picture.loadFromData(data.toByteArray()), qPrintable(source));
        QVERIFY2(picture.width() >= 100 && picture.height() >= 50, qPrintable(source));
        named.insert(QUrl(source).fileName());
    }
    QCOMPARE(handbookHtml().count(QStringLiteral("<img ")), named.size());
    const QStringList carried = QDir(QStringLiteral(":/doc/bilder")).entryList(QDir::Files);
    QVERIFY(!carried.isEmpty());
    QCOMPARE(QSet<QString>(carried.begin(), carried.end()), named);
}

void HandbookTest::reportsPointToTheirNumber_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("chapter");

    QTest::newRow("timeout, with its hints")
        << "Fehler im Modul Versionsabfrage 8090\nTarvik hat in 10 s nicht geantwortet\nBitte "
           "prüfen: das Kabel zum Controller, die für COM1 gewählte Schnittstelle (/dev/ttyUSB0)"
        << "fehler-8090";
    QTest::newRow("number right after the module") << "Fehler im Modul Daten_aus_Tarvik62"
                                                   << "fehler-62";
    QTest::newRow("no number") << "Fehler im Modul WAVE-Ausgabe\nTonausgabe default: Fehler"
                               << "fehlernummern";
    QTest::newRow("a number the program does not have") << "Fehler im Modul Verlauf 4711"
                                                        << "fehlernummern";
    QTest::newRow("a number only in the reason") << "Fehler im Modul Code-Speichern\n/x: 70"
                                                 << "fehlernummern";
}

void HandbookTest::reportsPointToTheirNumber() {
    QFETCH(QString, report);
    QFETCH(QString, chapter);
    QCOMPARE(reportChapter(report), chapter);
}

// One window titled "Handbuch" for the program, at the chapter asked, scrolled there.
void HandbookTest::theWindowShowsTheChapterAsked() {
    HandbookWindow &first = openHandbook(help::Parameters);
    QCOMPARE(first.windowTitle(), QStringLiteral("Handbuch"));
    QCOMPARE(first.chapter(), QString(help::Parameters));
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    const int atParameters = first.verticalScrollBar()->value();
    QVERIFY(atParameters > 0);

    HandbookWindow &second = openHandbook(help::ErrorNumbers);
    QCOMPARE(&second, &first);
    QCOMPARE(second.chapter(), QString(help::ErrorNumbers));
    QVERIFY(second.verticalScrollBar()->value() > atParameters);
    QVERIFY(!second.testAttribute(Qt::WA_QuitOnClose));
}

void HandbookTest::theChapterStandsAtTheTop_data() {
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<bool>("open"); // the handbook shows already; else a new window opens
    const QStringList errors = errorAnchorsInOrder();
    QVERIFY(errors.size() > 2);
    QTest::newRow("a chapter") << help::Station << false;
    QTest::newRow("the first error number") << errors.first() << false;
    // The last entries lie within a window's height of the end.
    QTest::newRow("the last error number, new window") << errors.last() << false;
    QTest::newRow("the last error number, open window") << errors.last() << true;
    QTest::newRow("the one before") << errors.at(errors.size() - 2) << false;
}

// F1 on a report shows its number's entry at the top of the window, wherever it stands.
void HandbookTest::theChapterStandsAtTheTop() {
    QFETCH(QString, anchor);
    QFETCH(bool, open);
    if (open)
        QVERIFY(QTest::qWaitForWindowExposed(&openHandbook(help::Panel)));
    HandbookWindow &handbook = openHandbook(anchor);
    QVERIFY(QTest::qWaitForWindowExposed(&handbook));
    const int top = anchorTop(handbook, anchor);
    QVERIFY(top > 0);
    QVERIFY2(qAbs(handbook.verticalScrollBar()->value() - top) <= 2,
             qPrintable(QStringLiteral("scrolled to %1, the entry at %2")
                            .arg(handbook.verticalScrollBar()->value())
                            .arg(top)));
}

// Enter finds the next place, from the last one round to the first; Shift+Enter the one
// before; a word the handbook lacks is said; Ctrl+F goes to the field from the text.
void HandbookTest::searchFindsEachPlaceInTurn() {
    HandbookWindow &handbook = openHandbook({});
    QVERIFY(QTest::qWaitForWindowActive(&handbook));
    auto *search = handbook.findChild<QLineEdit *>(QStringLiteral("handbookSearch"));
    auto *result = handbook.findChild<QLabel *>(QStringLiteral("handbookSearchResult"));
    QVERIFY(search && result);
    handbook.setFocus();
    QTest::keyClick(&handbook, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), search);

    // "Schlüssel" in any letter case, every place of it in the text.
    const QString word = QStringLiteral("schlüssel");
    const QString text = handbook.document()->toPlainText();
    QList<int> places;
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive))
        places.append(int(at));
    QVERIFY(places.size() >= 3);

    search->setText(word); // keyClicks types only ASCII
    for (const int place : places) {
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(handbook.textCursor().selectionStart(), place);
        QCOMPARE(handbook.textCursor().selectedText().toLower(), word);
    }
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(handbook.textCursor().selectionStart(), places.first());
    QTest::keyClick(search, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(handbook.textCursor().selectionStart(), places.last());
    QCOMPARE(result->text(), QString());

    search->clear();
    QTest::keyClicks(search, QStringLiteral("Wellenreiter"));
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(result->text(), QStringLiteral("nicht gefunden"));
}

// A word the handbook lacks leaves the text where the operator was reading, and says so whole.
void HandbookTest::aFailedSearchKeepsTheReadingPlace() {
    HandbookWindow &handbook = openHandbook(help::Parameters);
    QVERIFY(QTest::qWaitForWindowActive(&handbook));
    auto *result = handbook.findChild<QLabel *>(QStringLiteral("handbookSearchResult"));
    const int place = handbook.verticalScrollBar()->value();
    QVERIFY(place > 0);
    QVERIFY(!handbook.findText(QStringLiteral("Wellenreiter")));
    QCOMPARE(handbook.verticalScrollBar()->value(), place);
    QCOMPARE(result->text(), QStringLiteral("nicht gefunden"));
    QVERIFY2(result->width() >= result->fontMetrics().horizontalAdvance(result->text()),
             qPrintable(QString::number(result->width())));
}

// A place found far from the top of the text is brought to the middle of the window.
void HandbookTest::aPlaceFoundStandsInTheMiddle() {
    HandbookWindow &handbook = openHandbook({});
    QVERIFY(QTest::qWaitForWindowActive(&handbook));
    QVERIFY(handbook.findText(QStringLiteral("64 KiB ohne")));
    const QRect hit = handbook.cursorRect();
    const int middle = handbook.viewport()->height() / 2;
    QVERIFY2(std::abs(hit.center().y() - middle) <= hit.height(),
             qPrintable(QStringLiteral("%1 against %2").arg(hit.center().y()).arg(middle)));
}

// Escape in the search field ends the search and leaves the handbook open; Escape in the text
// closes it.
void HandbookTest::escapeEndsTheSearchThenClosesTheHandbook() {
    QPointer<HandbookWindow> handbook = &openHandbook(help::Parameters);
    QVERIFY(QTest::qWaitForWindowActive(handbook));
    auto *search = handbook->findChild<QLineEdit *>(QStringLiteral("handbookSearch"));
    search->setFocus();
    search->setText(QStringLiteral("Flagbyte"));
    QTest::keyClick(search, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(handbook && handbook->isVisible());
    QCOMPARE(search->text(), QString());
    QVERIFY(!search->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!handbook || !handbook->isVisible());
}

// The command characters a group's row names are those of the group's buttons, no more.
void HandbookTest::groupsListTheirButtonsCommandCharacters() {
    static const QRegularExpression row(
        QStringLiteral("<tr><td>([^<]+)</td><td>[^<]*</td>\\s*<td>([^<]+)</td></tr>"));
    int rows = 0;
    for (const QRegularExpressionMatch &match : row.globalMatch(handbookHtml())) {
        const FunctionGroup *group = nullptr;
        for (const FunctionGroup &candidate : functionGroups())
            if (candidate.caption == match.captured(1))
                group = &candidate;
        if (!group)
            continue;
        ++rows;
        QSet<QChar> named;
        // "1 bis 8, 0, *, #, A, B" and a note in parentheses.
        const QString list = match.captured(2).section(QLatin1Char('('), 0, 0);
        for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList range = item.trimmed().split(QStringLiteral(" bis "));
            const QChar first = range.first().at(0);
            const QChar last = range.last().at(0);
            for (char16_t c = first.unicode(); c <= last.unicode(); ++c)
                named.insert(QChar(c));
        }
        QSet<QChar> used;
        for (const CatalogueCommand &command : catalogueCommands())
            if (command.group == group->number)
                used.insert(command.code.at(1));
        QCOMPARE(named, used);
    }
    QCOMPARE(rows, 6);
}

void HandbookTest::windows_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<bool>("hasMenu"); // "Hilfe → Handbuch"
    QTest::newRow("panel") << "panel" << help::Panel << true;
    QTest::newRow("parameter window") << "parameters" << help::Parameters << true;
    QTest::newRow("COM choice") << "ports" << help::Ports << false;
}

void HandbookTest::f1OpensTheChapterOfTheWindowInUse() {
    QFETCH(QString, window);
    QFETCH(QString, chapter);
    HelpKey helpKey;
    qApp->installEventFilter(&helpKey);
    Windows windows;
    QWidget *control = windows.focusIn(window);
    QVERIFY(control);
    QTRY_COMPARE(QApplication::focusWidget(), control);

    QTest::keyClick(control, Qt::Key_F1);

    HandbookWindow *handbook = shownHandbook();
    QVERIFY(handbook);
    QCOMPARE(handbook->windowTitle(), QStringLiteral("Handbuch"));
    QCOMPARE(handbook->chapter(), chapter);

    // F1 again, now in the handbook, keeps its place.
    QVERIFY(QTest::qWaitForWindowActive(handbook));
    QTest::keyClick(handbook, Qt::Key_F1);
    QCOMPARE(handbook->chapter(), chapter);
}

// "Hilfe → Handbuch" in each window's menu bar: the start of the handbook with its contents,
// also when the handbook was open at a chapter.
void HandbookTest::theHelpMenuOpensTheContents() {
    QFETCH(QString, window);
    QFETCH(bool, hasMenu);
    if (!hasMenu)
        QSKIP("a dialog without a menu bar");
    Windows windows;
    QWidget *control = windows.focusIn(window);
    QVERIFY(control);
    auto *action = control->window()->findChild<QAction *>(QStringLiteral("handbook"));
    QVERIFY(action);
    QCOMPARE(action->text().remove(QLatin1Char('&')), QStringLiteral("Handbuch\tF1"));
    HandbookWindow &atAChapter = openHandbook(help::ErrorNumbers);
    QVERIFY(QTest::qWaitForWindowExposed(&atAChapter));
    QVERIFY(atAChapter.verticalScrollBar()->value() > 0);

    action->trigger();

    HandbookWindow *handbook = shownHandbook();
    QVERIFY(handbook);
    QCOMPARE(handbook->chapter(), QString());
    QCOMPARE(handbook->verticalScrollBar()->value(), 0);
    QVERIFY(handbook->toPlainText().contains(QStringLiteral("Inhalt:")));
}

void HandbookTest::f1OverAMessageBox_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chapter");

    QTest::newRow("about") << int(Prompts::Icon::Information) << kAboutTitle << "tarvik16 0.2"
                           << help::About;
    QTest::newRow("report with its number")
        << int(Prompts::Icon::Critical) << "Problem"
        << "Fehler im Modul Daten_aus_Tarvik8090\nTarvik hat in 10 s nicht geantwortet"
        << "fehler-8090";
    QTest::newRow("report without a number")
        << int(Prompts::Icon::Critical) << "Problem"
        << "Fehler im Modul WAVE-Ausgabe\nTonausgabe default: Eingabe-/Ausgabefehler"
        << help::ErrorNumbers;
}

// F1 while a box waits for its OK: the handbook opens at the box's chapter, for a report at
// its number, and the operator can read it then (it belongs to the box, so the modal box does
// not block it).
void HandbookTest::f1OverAMessageBox() {
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, chapter);
    HelpKey helpKey;
    qApp->installEventFilter(&helpKey);
    QString shown;
    bool readable = false;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box && QTest::qWaitForWindowActive(box));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        if (HandbookWindow *handbook = shownHandbook()) {
            shown = handbook->chapter();
            readable = handbook->parentWidget() == box;
        }
        qobject_cast<QMessageBox *>(box)->accept();
    });
    QtPrompts prompts;
    prompts.message(Prompts::Icon(icon), title, text);
    QCOMPARE(shown, chapter);
    QVERIFY(readable);
}

// The handbook opened over a report stays open, at its chapter, once the report has been
// acknowledged: a window of its own, no longer the box's, which is gone.
void HandbookTest::theHandbookOutlivesTheReport() {
    HelpKey helpKey;
    qApp->installEventFilter(&helpKey);
    QPointer<HandbookWindow> opened;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box && QTest::qWaitForWindowActive(box));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        opened = shownHandbook();
        qobject_cast<QMessageBox *>(box)->accept();
    });
    QtPrompts prompts;
    prompts.message(Prompts::Icon::Critical, QStringLiteral("Problem"),
                    QStringLiteral("Fehler im Modul Versionsabfrage 8090"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(opened);
    QVERIFY(opened->isVisible());
    QVERIFY(opened->isWindow());
    QCOMPARE(opened->parentWidget(), nullptr);
    QCOMPARE(opened->chapter(), QStringLiteral("fehler-8090"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // F1 from now on shows the same window.
    QCOMPARE(&openHandbook(help::ErrorNumbers), opened.data());
}

QTEST_MAIN(HandbookTest)
#include "tst_handbook.moc"
