// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialogs speak German, as the rest of the program does, whatever the user's locale:
// their captions are read back from the dialogs the prompts show.

#include "platform/qt_prompts.h"
#include "platform/qt_translations.h"
#include "when_shown.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvik;

namespace {

// Checks that Qt's own file and input dialogs show German captions while the default locale is US
// English. Each test registers a whenShown callback before calling a QtPrompts method, because the
// prompt blocks while its dialog runs. The callback copies the dialog's button and label texts
// into locals, then rejects the dialog, so the prompt returns an empty string. initTestCase
// installs the translations once, before any dialog opens.
QStringList buttonTexts(QWidget *dialog) {
    QStringList texts;
    for (QAbstractButton *button : dialog->findChild<QDialogButtonBox *>()->buttons())
        texts.append(button->text());
    // Sorting makes the comparison independent of the order a platform style lays out its buttons;
    // the expected lists are written already sorted.
    texts.sort();
    return texts;
}

} // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void fileDialogs_data();
    void fileDialogs();
    void messageAndInputBoxes();
};

void QtTranslationsTest::initTestCase() {
    // An English session: the dialogs must not follow it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The English default is set first, so German captions can only come from this installation;
    // the test requires an empty list back.
    QCOMPARE(installGermanQtTranslations(), QStringList());
}

void QtTranslationsTest::fileDialogs_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("buttons");

    // The "&" stays in each caption because it marks the Alt-key mnemonic as Qt stores it.
    QTest::newRow("open") << false << QStringList{"&Öffnen", "Abbrechen"};
    QTest::newRow("save") << true << QStringList{"Abbrechen", "S&peichern"};
}

void QtTranslationsTest::fileDialogs() {
    QFETCH(bool, save);
    QFETCH(QStringList, buttons);

    QTemporaryDir folder;
    QStringList seen;
    QString lookIn;
    QString fileName;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        seen = buttonTexts(dialog);
        lookIn = dialog->findChild<QLabel *>("lookInLabel")->text();
        fileName = dialog->findChild<QLabel *>("fileNameLabel")->text();
        dialog->reject();
    });
    QtPrompts prompts;
    const QList<FileFilter> filters{{"TXT (*.txt) ", "*.txt"}};
    const QString chosen = save ? prompts.saveFile({}, filters, folder.path())
                                : prompts.openFile(filters, folder.path());

    // Empty because the callback rejected the dialog without choosing a file.
    QCOMPARE(chosen, QString());
    QCOMPARE(seen, buttons);
    QCOMPARE(lookIn, QStringLiteral("Suchen in:"));
    QCOMPARE(fileName, QStringLiteral("Datei&name:"));
}

void QtTranslationsTest::messageAndInputBoxes() {
    QtPrompts prompts;
    QStringList inputButtons;
    whenShown<QInputDialog>([&](QInputDialog *dialog) {
        inputButtons = buttonTexts(dialog);
        dialog->reject();
    });
    QCOMPARE(prompts.inputBox("Text?", kAppTitle, "alt"), QString());
    QCOMPARE(inputButtons, (QStringList{"Abbrechen", "OK"}));
}

QTEST_MAIN(QtTranslationsTest)
#include "tst_qt_translations.moc"
