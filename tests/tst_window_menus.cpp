// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "panel/repeater_menu.h"
#include "parameters/compare_menu.h"
#include "parameters/parameter_window.h"
#include "platform/testing/recording_prompts.h"
#include "platform/testing/recording_serial_port.h"
#include "recording_panel.h"
#include "repeaters/repeaters.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using tarvik::ParameterWindow;
using tarvik::testing::RecordingPrompts;
using tarvik::testing::RecordingSerialPort;

namespace {

// Either window, shown, with its prompts recorded.
struct Shown {
    RecordingPanel panel;
    RecordingPrompts prompts;
    // Both windows are always built; only the one chosen in the constructor is shown.
    ParameterWindow parameters{prompts, std::make_unique<RecordingSerialPort>()};

    explicit Shown(const QString &which) : which_(which) { window().show(); }
    QWidget &window() {
        return which_ == u"panel" ? static_cast<QWidget &>(panel.window) : parameters;
    }
    // The prompts belong to whichever window is shown: the panel's own, or the ones passed to the
    // parameter window.
    RecordingPrompts &shownPrompts() { return which_ == u"panel" ? panel.prompts : prompts; }

  private:
    QString which_;
};

// The Alt key of a caption, each told once among its neighbours: what lacks one or repeats
// one is added to `faults`.
void checkAltKey(const QString &caption, QStringList &keys, QStringList &faults) {
    // mnemonic gives the Alt sequence of the letter after '&', so "&Datei" yields "Alt+D", and it
    // is empty when no '&' is present.
    const QString key = QKeySequence::mnemonic(caption).toString();
    if (key.isEmpty())
        faults << QStringLiteral("no Alt key: ") + caption;
    else if (keys.contains(key))
        faults << QStringLiteral("%1 twice: %2").arg(key, caption);
    // Keys are recorded even when they are faulty, so a third use of a key is reported again.
    keys << key;
}

QStringList actionTexts(const QMenu *menu) {
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text().remove(QLatin1Char('&'));
    return texts;
}

} // namespace

class WindowMenusTest : public QObject {
    Q_OBJECT

  private slots:
    void menus_data();
    void menus();
    // Runs for the same two windows as menus().
    void aboutNamesVersionAndFolders_data() { menus_data(); }
    void aboutNamesVersionAndFolders();
    void everyControlBelongsToItsWindowsChapter_data() { menus_data(); }
    void everyControlBelongsToItsWindowsChapter();
    void menusAndCompareChooserHaveAltKeys();
};

void WindowMenusTest::menus_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("menuBar");
    QTest::newRow("panel") << "panel"
                           << "panelMenuBar";
    QTest::newRow("parameter window") << "parameters"
                                      << "parameterMenuBar";
}

void WindowMenusTest::menus() {
    QFETCH(QString, window);
    QFETCH(QString, menuBar);
    Shown shown(window);
    auto *bar = shown.window().findChild<QMenuBar *>(menuBar);
    QVERIFY(bar);
    // Above the drawn area, never over a control.
    auto *area = shown.window().findChild<QWidget *>(QStringLiteral("drawnArea"));
    QVERIFY(area);
    // Compared in window coordinates: the bar's bottom must lie above the top of the drawn area.
    QVERIFY(bar->geometry().bottom() < area->mapTo(&shown.window(), QPoint()).y());

    auto *settings = bar->findChild<QMenu *>(QStringLiteral("menuEinstellungen"));
    QVERIFY(settings);
    // Each entry opens its dialog, modal, tied to its chapter of the handbook.
    const auto opens = [settings](const QString &name, const QString &text) {
        auto *action = settings->findChild<QAction *>(name);
        if (!action || action->text().remove(QLatin1Char('&')) != text)
            return QStringLiteral("no entry %1").arg(text);
        QString opened;
        // Queued before the trigger, the check runs from the event loop the dialog starts; it
        // closes the dialog so the trigger can return.
        QTimer::singleShot(0, [&opened] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                // Records the dialog's object name, a space and its handbook chapter; if no modal
                // dialog opens, nothing is recorded and the comparison fails.
                opened = dialog->objectName() + QLatin1Char(' ') + tarvik::helpChapterOf(dialog);
                dialog->close();
            }
        });
        action->trigger();
        return opened;
    };
    QCOMPARE(opens(QStringLiteral("schnittstellen"), QStringLiteral("Schnittstellen …")),
             QStringLiteral("ComPortsDialog ") + tarvik::help::Ports);
    QCOMPARE(opens(QStringLiteral("senderUndTon"), QStringLiteral("Sender und Ton …")),
             QStringLiteral("StationDialog ") + tarvik::help::Station);
    auto *help = bar->findChild<QMenu *>(QStringLiteral("menuHilfe"));
    QVERIFY(help);
    QVERIFY(actionTexts(help).contains(QStringLiteral("Über tarvik16")));
}

void WindowMenusTest::aboutNamesVersionAndFolders() {
    QFETCH(QString, window);
    Shown shown(window);
    // The folder is set on the panel even when the parameter window is the one shown.
    shown.panel.window.setFilesFolder(QStringLiteral("/srv/relais"));
    auto *about = shown.window().findChild<QAction *>(QStringLiteral("aboutTarvik16"));
    QVERIFY(about);
    about->trigger();
    const RecordingPrompts &prompts = shown.shownPrompts();
    // The About entry must show exactly one message, on the shown window's prompts.
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.at(0).title, QStringLiteral("Über tarvik16"));
    const QString text = prompts.messages.at(0).text;
    QVERIFY2(text.startsWith(QStringLiteral("tarvik16 0.")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Lizenz: GNU General Public License, Version 3 oder "
                                          "später (GPL-3.0-or-later)")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("tarvik16/history")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Sender und Ton")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("tarvik16.conf")), qPrintable(text));
    QVERIFY2(text.contains(tarvik::repeatersFile()), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(".bak")), qPrintable(text));
    // Only the panel knows where its own files are.
    QCOMPARE(text.contains(QStringLiteral("/srv/relais")), window == u"panel");
}

void WindowMenusTest::everyControlBelongsToItsWindowsChapter() {
    QFETCH(QString, window);
    Shown shown(window);
    const QString chapter = window == u"panel" ? tarvik::help::Panel : tarvik::help::Parameters;
    const QList<QWidget *> controls = shown.window().findChildren<QWidget *>();
    QVERIFY(!controls.isEmpty());
    // Every descendant widget of the window, menus included, must report the window's own chapter.
    for (const QWidget *control : controls)
        QCOMPARE(tarvik::helpChapterOf(control), chapter);
    // A null widget has no chapter.
    QCOMPARE(tarvik::helpChapterOf(nullptr), QString());
}

// Every menu of both windows and every entry in it (the repeaters' own names aside) has an
// Alt key of its own, and so has every button of the compare chooser.
void WindowMenusTest::menusAndCompareChooserHaveAltKeys() {
    RecordingPanel panel;
    // The repeater points at a path that does not exist.
    const tarvik::Repeater repeater{QStringLiteral("DB0ABC"), QStringLiteral("/nonexistent")};
    tarvik::RepeaterMenu repeaters(panel.window, panel.prompts, {{repeater}, repeater.name},
                                   repeater, QStringLiteral("/nonexistent"));
    RecordingPrompts prompts;
    ParameterWindow parameters{prompts, std::make_unique<RecordingSerialPort>()};
    // The compare menu is added so that its entry, and the chooser it opens, are checked too.
    tarvik::addCompareMenu(parameters);
    parameters.show();

    QStringList faults;
    int entries = 0;
    for (const QMenuBar *bar : {panel.window.menuBar(), parameters.menuBar()}) {
        QStringList menuKeys;
        for (const QAction *menuAction : bar->actions()) {
            checkAltKey(menuAction->text(), menuKeys, faults);
            QStringList entryKeys;
            for (const QAction *entry : menuAction->menu()->actions())
                if (!entry->isSeparator() && !entry->data().isValid()) {
                    checkAltKey(entry->text(), entryKeys, faults);
                    ++entries;
                }
        }
    }
    // At least 14 entries must have been checked, so empty menus cannot pass.
    QVERIFY(entries >= 14);

    int buttons = 0;
    // As in menus(), the check is queued so that it runs while the chooser is modal; it closes the
    // chooser afterwards.
    QTimer::singleShot(0, [&] {
        QWidget *chooser = QApplication::activeModalWidget();
        if (!chooser)
            return;
        QStringList keys;
        for (const QPushButton *button : chooser->findChildren<QPushButton *>()) {
            checkAltKey(button->text(), keys, faults);
            ++buttons;
        }
        chooser->close();
    });
    parameters.findChild<QAction *>(QStringLiteral("vergleichen"))->trigger();
    // The chooser must have four buttons, each with an Alt key of its own.
    QCOMPARE(buttons, 4);
    // All faults are gathered before they are reported, so one run lists every missing or repeated
    // key.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(WindowMenusTest)
#include "tst_window_menus.moc"
