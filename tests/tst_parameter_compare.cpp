// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter window's comparison and history against the simulated controller: compare the
// boxes with the controller now, the question before a send and before the EEPROM store, and
// "Verlauf …" with its entries. The data and configuration folders are temporary ones.

#include "panel/access_code_file.h"
#include "parameters/compare_menu.h"
#include "parameters/compare_setting.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_window.h"
#include "platform/testing/recording_prompts.h"
#include "simulated_controller.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tarvik;
using namespace Qt::StringLiterals;
using tarvik::testing::RecordingPrompts;

namespace {

// Answers the modal dialogs as they come, each by its object name; a dialog that comes
// unexpected is noted and closed with Escape's answer.
class ModalScript {
  public:
    using Answer = std::function<void(QDialog &)>;
    ModalScript() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    void expect(const QString &name, Answer answer) { steps_.append({name, std::move(answer)}); }
    bool done() const { return steps_.isEmpty(); }
    QStringList unexpected;

  private:
    void poll() {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || seen_.contains(dialog))
            return;
        seen_.append(dialog);
        if (steps_.isEmpty() || steps_.first().first != dialog->objectName()) {
            unexpected.append(dialog->objectName());
            dialog->reject();
            return;
        }
        // Answered from the event loop, so that a dialog the answer opens is polled too.
        QTimer::singleShot(0, dialog,
                           [dialog, answer = steps_.takeFirst().second] { answer(*dialog); });
    }
    QTimer timer_;
    QList<QPair<QString, Answer>> steps_;
    QList<QPointer<QDialog>> seen_; // a dialog comes back to the top once one it opened closes
};

void click(QDialog &dialog, const QString &caption) {
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (QString(button->text()).remove(u'&') == caption && button->isEnabled()) {
            button->click();
            return;
        }
    qWarning("no enabled button %s", qPrintable(caption));
    dialog.reject();
}

// The comparison shown: its heading, then its lines; then the dialog is answered.
ModalScript::Answer noteAndClick(QStringList &noted, const QString &caption) {
    return [&noted, caption](QDialog &dialog) {
        noted = QStringList{dialog.findChild<QLabel *>(u"ueberschrift"_s)->text()};
        const QString lines = dialog.findChild<QPlainTextEdit *>(u"unterschiede"_s)->toPlainText();
        if (!lines.isEmpty())
            noted += lines.split(u'\n');
        click(dialog, caption);
    };
}

// The folders of the whole test program: the configuration's, since QSettings keeps the folder it
// found first and would make it anew inside a station's folder already removed; and the data
// folder between two stations, so that nothing written late lands in a removed one.
const QTemporaryDir &programHome() {
    static const QTemporaryDir home;
    return home;
}

struct Station : SimulatedLine {
    RecordingPrompts prompts;
    std::unique_ptr<ParameterWindow> window;
    ModalScript script;

    explicit Station(const QStringList &options = {}, bool compareFirst = false)
        : SimulatedLine(options) {
        qputenv("XDG_DATA_HOME", dir.filePath(u"data"_s).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", programHome().filePath(u"config"_s).toLocal8Bit());
        setCompareBeforeSend(compareFirst);
        window = std::make_unique<ParameterWindow>(prompts);
        addCompareMenu(*window);
        window->show();
    }
    ~Station() {
        window.reset();
        qputenv("XDG_DATA_HOME", programHome().filePath(u"data"_s).toLocal8Bit());
    }
    void trigger(const QString &action) const { window->findChild<QAction *>(action)->trigger(); }
    void click(const char *button) const { window->findChild<QPushButton *>(button)->click(); }
    QByteArray received() const { return SimulatedController::received(log); }
    QStringList history() const { return QDir(historyFolder()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

class ParameterCompareTest : public QObject {
    Q_OBJECT

  private slots:
    void compareWithTheControllerFillsNoBox();
    void compareReadThatFailsChangesNothing();
    void sendAsksWithTheChangesWhenTheSettingIsOn();
    void storeSaysWhenTheBoxesHoldValuesNotSent();
    void settingOffAsksNothing();
    void historyListsLoadsAndCompares();
};

void ParameterCompareTest::compareWithTheControllerFillsNoBox() {
    Station station({"--callsign", "OK1AB"});
    // The simulated controller holds the panel's fallback access codes.
    const StartupValues fallbacks = fallbackStartupValues();
    for (std::size_t i = 0; i < fallbacks.accessCodes.size(); ++i)
        station.window->setText(u"K%1"_s.arg(i + 1), fallbacks.accessCodes[i]);
    station.window->setText(u"A"_s, u"1200"_s);
    QStringList shown;
    station.script.expect(u"vergleichenMit"_s,
                          [](QDialog &dialog) { click(dialog, u"Tarvik (jetzt lesen)"_s); });
    station.script.expect(u"vergleich"_s, noteAndClick(shown, u"Schließen"_s));
    station.trigger(u"vergleichen"_s);

    QVERIFY(station.script.done());
    QCOMPARE(station.script.unexpected, QStringList());
    QCOMPARE(shown,
             (QStringList{u"Von Tarvik (links) zu den Feldern (rechts) verschieden: 2"_s,
                          u"Tonhöhe (A): 800 → 1200 [Hz]"_s, u"CALL (C): OK1AB → QZ7RTM"_s}));
    QCOMPARE(station.window->text(u"A"_s), u"1200"_s);
    QCOMPARE(station.window->text(u"C"_s), u"QZ7RTM"_s);
    QCOMPARE(station.window->controls().receive->toPlainText(), QString());
    QCOMPARE(station.prompts.log, QStringList());
    QCOMPARE(station.history(), QStringList());
    QCOMPARE(station.received(), QByteArray("@:\r\n"));
}

void ParameterCompareTest::compareReadThatFailsChangesNothing() {
    Station station({"--silent"});
    station.script.expect(u"vergleichenMit"_s,
                          [](QDialog &dialog) { click(dialog, u"Tarvik (jetzt lesen)"_s); });
    station.window->findChild<QAction *>(u"vergleichen"_s)->trigger();
    QCOMPARE(station.script.unexpected, QStringList());
    QCOMPARE(station.prompts.messages.size(), 1);
    QVERIFY2(station.prompts.log[0].startsWith(
                 u"critical|Problem|Fehler im Modul Daten_aus_Tarvik8090"_s),
             qPrintable(station.prompts.log[0]));
    QCOMPARE(station.window->text(u"A"_s), u"800"_s);
}

// With the setting on and a read in the history, the send shows what it changes: "Abbrechen"
// sends nothing, "Senden" sends.
void ParameterCompareTest::sendAsksWithTheChangesWhenTheSettingIsOn() {
    Station station({}, true);
    station.click("Daten_aus_Tarvik");
    QCOMPARE(station.history().size(), 1);
    station.window->setText(u"A"_s, u"1200"_s);
    station.window->flagBox(2, 64)->setChecked(true);

    QStringList shown;
    station.script.expect(u"vergleich"_s, noteAndClick(shown, u"Abbrechen"_s));
    station.click("Daten_in_Tarvik_speichern");
    QVERIFY(station.script.done());
    QCOMPARE(shown.mid(1), (QStringList{u"Tonhöhe (A): 800 → 1200 [Hz]"_s,
                                        u"Flagbyte 2 (Y), Bit 6 „Trägertastung“: aus → an"_s}));
    QVERIFY2(shown[0].startsWith(u"Das Senden ändert in Tarvik gegenüber dem Stand vom "_s),
             qPrintable(shown[0]));
    QVERIFY(shown[0].endsWith(u" (gelesen):"_s));
    QCOMPARE(station.received(), QByteArray("@:\r\n"));

    station.script.expect(u"vergleich"_s, noteAndClick(shown, u"Senden"_s));
    station.click("Daten_in_Tarvik_speichern");
    QTRY_VERIFY(station.received().endsWith("Y:64;\r\n"));
    QVERIFY(station.received().contains("A:1200;\r\n"));
    QCOMPARE(station.script.unexpected, QStringList());
}

void ParameterCompareTest::storeSaysWhenTheBoxesHoldValuesNotSent() {
    Station station({}, true);
    // Nothing in the history: whether the boxes went out is not known.
    QStringList shown;
    station.script.expect(u"vergleich"_s, noteAndClick(shown, u"Abbrechen"_s));
    station.click("Command7");
    QVERIFY2(shown.value(0).startsWith(u"Im Verlauf dieses Relais steht kein Lesen"_s),
             qPrintable(shown.value(0)));
    QCOMPARE(station.received(), QByteArray());

    // Read, then a value changed and not sent: said, and "Abbrechen" stores nothing.
    station.click("Daten_aus_Tarvik");
    station.window->setText(u"B"_s, u"100"_s);
    station.script.expect(u"vergleich"_s, noteAndClick(shown, u"Abbrechen"_s));
    station.click("Command7");
    QCOMPARE(shown.mid(1), QStringList{u"Tasttempo (B): 80 → 100 [BpM]"_s});
    // The entry's kind stands in the one pair of parentheses.
    QVERIFY2(shown[0].startsWith(u"Gegenüber dem Stand vom "_s) &&
                 shown[0].contains(u" (gelesen) halten die Felder Werte, die nicht gesendet "
                                   "wurden. "_s) &&
                 !shown[0].contains(u"))"_s),
             qPrintable(shown[0]));
    QVERIFY(shown[0].contains(u"Tarvik speichert, was es hält, nicht was das Fenster zeigt."_s));
    QCOMPARE(station.received(), QByteArray("@:\r\n"));

    // Once sent, the store asks nothing.
    station.script.expect(u"vergleich"_s, [](QDialog &dialog) { click(dialog, u"Senden"_s); });
    station.click("Daten_in_Tarvik_speichern");
    station.click("Command7");
    QTRY_VERIFY(station.received().endsWith("L:;\r\nS:;\r\n"));
    QVERIFY(station.script.done());
    QCOMPARE(station.script.unexpected, QStringList());
}

void ParameterCompareTest::settingOffAsksNothing() {
    Station station;
    QVERIFY(!station.window->findChild<QAction *>(u"vorDemSendenVergleichen"_s)->isChecked());
    station.click("Daten_aus_Tarvik");
    station.window->setText(u"A"_s, u"1200"_s);
    station.click("Daten_in_Tarvik_speichern");
    station.click("Command7");
    QTRY_VERIFY(station.received().endsWith("L:;\r\nS:;\r\n"));
    QCOMPARE(station.script.unexpected, QStringList());

    station.window->findChild<QAction *>(u"vorDemSendenVergleichen"_s)->trigger();
    QVERIFY(compareBeforeSend());
}

// Newest first, with what changed; a file that is no parameter file is listed and offers
// nothing; an entry loads as a file does and compares with the boxes.
void ParameterCompareTest::historyListsLoadsAndCompares() {
    Station station;
    QVERIFY(QDir().mkpath(historyFolder()));
    ParameterTexts texts = defaultParameterTexts();
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(historyFolder()).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto bytesOf = [](const ParameterTexts &set) {
        return parameterFileBytes([&set](const QString &key) { return set.value(key); });
    };
    write(u"2026-12-01T10-00-00-gelesen.txt"_s, bytesOf(texts));
    texts.insert(u"A"_s, u"1200"_s);
    texts.insert(u"X"_s, u"247"_s);
    write(u"2026-12-02T10-00-00-gesendet.txt"_s, bytesOf(texts));
    write(u"2026-12-03T10-00-00-gelesen.txt"_s, "kaputt\r\n");
    write(u"befehle-2026-12.txt"_s,
          "2026-12-02 11:00:00\tFunktionsgruppe 1\tOutput 2 ein\t4\tmit PTT\tgespielt\n");

    QStringList rows;
    QStringList shown;
    std::array<int, 2> offered{};
    station.script.expect(u"verlauf"_s, [&](QDialog &dialog) {
        auto *list = dialog.findChild<QTreeWidget *>(u"eintraege"_s);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = list->topLevelItem(i);
            rows.append(row->text(0) + u" | "_s + row->text(1) + u" | "_s + row->text(2));
        }
        // Neither the file that is no parameter file nor a command offers anything.
        for (const int row : {0, 1}) {
            list->setCurrentItem(list->topLevelItem(row));
            for (QPushButton *button : dialog.findChildren<QPushButton *>())
                offered[row] += button->isEnabled() ? 1 : 0;
        }
        list->setCurrentItem(list->topLevelItem(2));
        click(dialog, u"Vergleichen"_s);
        list->setCurrentItem(list->topLevelItem(2));
        click(dialog, u"In die Felder laden"_s);
    });
    station.script.expect(u"vergleich"_s, noteAndClick(shown, u"Schließen"_s));
    station.trigger(u"verlauf"_s);

    QCOMPARE(station.script.unexpected, QStringList());
    // "Schließen" only.
    QCOMPARE(offered, (std::array<int, 2>{1, 1}));
    QCOMPARE(rows, (QStringList{
                       u"03.12.2026 10:00:00 | gelesen | keine Parameterdatei"_s,
                       u"02.12.2026 11:00:00 | Befehl | Funktionsgruppe 1  Output 2 ein  4  mit "
                       "PTT  gespielt"_s,
                       u"02.12.2026 10:00:00 | gesendet | 2 Werte geändert"_s,
                       u"01.12.2026 10:00:00 | gelesen | erster Eintrag"_s,
                   }));
    QCOMPARE(shown, (QStringList{u"Von dem Stand vom 02.12.2026 10:00:00 (gesendet) (links) zu "
                                 "den Feldern (rechts) verschieden: 2"_s,
                                 u"Tonhöhe (A): 1200 → 800 [Hz]"_s,
                                 u"Flagbyte 1 (X), Bit 3 „DTMF-Öffnung“: aus → an"_s}));
    QCOMPARE(station.window->text(u"A"_s), u"1200"_s);
    QVERIFY(!station.window->flagBox(1, 8)->isChecked());
    QVERIFY(station.window->controls().dateiname->text().endsWith(
        u"2026-12-02T10-00-00-gesendet.txt"_s));
    QCOMPARE(station.prompts.log, QStringList{u"info|TARVIK16|Daten komplett eingelesen"_s});
}

QTEST_MAIN(ParameterCompareTest)
#include "tst_parameter_compare.moc"
