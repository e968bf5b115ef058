// The handbook inside the program: it explains every window and dialog (each anchor the
// windows give to F1) and every error number the program can report, its links lead somewhere,
// and F1 opens it at the chapter of what has the focus, also over a modal report.

#include "common/about_text.h"
#include "common/com_port_choice.h"
#include "common/handbook.h"
#include "common/help_chapters.h"
#include "common/help_key.h"
#include "parameters/parameter_window.h"
#include "platform/failure.h"
#include "platform/qt_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "recording_panel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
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
    void f1OpensTheChapterOfTheWindowInUse_data() { windows_data(); }
    void f1OpensTheChapterOfTheWindowInUse();
    void theHelpMenuOpensItsWindowsChapter_data() { windows_data(); }
    void theHelpMenuOpensItsWindowsChapter();
    void f1OverAMessageBox_data();
    void f1OverAMessageBox();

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
           "prüfen: das Kabel zum Controller, die für COM1 gewählte Schnittstelle (/dev/ttyS0)"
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

// "Hilfe → Handbuch" in each window's menu bar.
void HandbookTest::theHelpMenuOpensItsWindowsChapter() {
    QFETCH(QString, window);
    QFETCH(QString, chapter);
    QFETCH(bool, hasMenu);
    if (!hasMenu)
        QSKIP("a dialog without a menu bar");
    Windows windows;
    QWidget *control = windows.focusIn(window);
    QVERIFY(control);
    auto *action = control->window()->findChild<QAction *>(QStringLiteral("handbook"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Handbuch\tF1"));

    action->trigger();

    HandbookWindow *handbook = shownHandbook();
    QVERIFY(handbook);
    QCOMPARE(handbook->chapter(), chapter);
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

QTEST_MAIN(HandbookTest)
#include "tst_handbook.moc"
