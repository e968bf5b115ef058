// SPDX-License-Identifier: GPL-3.0-or-later
// COM1 and COM2 as the operator maps them: the stored choice, the variables that override it,
// the list of ports offered (pseudo-terminals behind stable names stand in for USB adapters),
// the choice at the COM box of both windows, and a chosen device that has vanished.

#include "panel/panel_window.h"
#include "parameters/parameter_window.h"
#include "platform/failure.h"
#include "platform/qt_serial_port.h"
#include "platform/qt_translations.h"
#include "platform/serial_port_list.h"
#include "platform/testing/recording_prompts.h"
#include "pty_line.h"
#include "simulated_controller.h"
#include "station/com_port_choice.h"
#include "station/com_ports.h"
#include "when_shown.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace tarvik;
using tarvik::testing::RecordingPrompts;

namespace {

// The stored device of `portName` as a newly started program sees it.
QString seenByAnotherProgram(const QString &portName, const QByteArray &variable = {}) {
    // This same test program is started again with "--print", which main answers before anything
    // else. An empty variable, the default here, sets TARVIK_<port> to empty and does not
    // override. If there is no reply within 20 s, the result is "(no answer)". trimmed() removes
    // the newline puts writes.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1("TARVIK_") + portName, QString::fromLocal8Bit(variable));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print"), portName});
    if (!child.waitForFinished(20000))
        return QStringLiteral("(no answer)");
    return QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
}

} // namespace

class ComPortsTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs init before every test function, so each one starts with no variables, nothing
    // stored and an empty link folder.
    void init();
    void mapping_data();
    void mapping();
    void aPortNameLeadsNowhereUnlessItIsCom1OrCom2();
    void theChoiceSurvivesARestartAndTheVariableOverridesIt();
    void theListShowsStableNamesReadAfresh();
    void theDialogStoresAChosenOrTypedDeviceAndForgetsAnEmptyOne();
    void bothPortsAreChosenSideBySide();
    void bothWindowsOfferTheChoiceAtTheirComBox_data();
    void bothWindowsOfferTheChoiceAtTheirComBox();
    void aChosenDeviceThatVanishedIsReported();

  private:
    // The folder searched for stable names: tests put links to devices in it and hand its path to
    // the list and the dialogs.
    QTemporaryDir byId_;
};

void ComPortsTest::init() {
    qunsetenv("TARVIK_COM1");
    qunsetenv("TARVIK_COM2");
    storeComDevice(QStringLiteral("COM1"), {});
    storeComDevice(QStringLiteral("COM2"), {});
    // System is included so entries that are neither plain files nor folders are listed and
    // removed too.
    for (const QString &name :
         QDir(byId_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        QFile::remove(byId_.filePath(name));
}

// Without a choice, COM1 leads to /dev/ttyS0 and COM2 to /dev/ttyS1. A stored choice beats that,
// and a non-empty variable beats the stored choice. An empty variable does not.
void ComPortsTest::mapping_data() {
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("source");

    // The sources are kept as ints so that the data column has a plain type.
    const int variable = int(ComDevice::Source::Variable);
    const int stored = int(ComDevice::Source::Stored);
    const int standard = int(ComDevice::Source::Default);
    QTest::newRow("COM1, nothing chosen") << "COM1" << QByteArray() << ""
                                          << "/dev/ttyS0" << standard;
    QTest::newRow("COM2, nothing chosen") << "COM2" << QByteArray() << ""
                                          << "/dev/ttyS1" << standard;
    QTest::newRow("stored choice") << "COM1" << QByteArray() << "/dev/serial/by-id/usb-FTDI-port0"
                                   << "/dev/serial/by-id/usb-FTDI-port0" << stored;
    QTest::newRow("variable over the stored choice")
        << "COM2" << QByteArray("/tmp/com2") << "/dev/ttyUSB1"
        << "/tmp/com2" << variable;
    QTest::newRow("empty variable: the stored choice") << "COM2" << QByteArray("") << "/dev/ttyUSB1"
                                                       << "/dev/ttyUSB1" << stored;
}

void ComPortsTest::mapping() {
    QFETCH(QString, portName);
    QFETCH(QByteArray, variable);
    QFETCH(QString, stored);
    QFETCH(QString, device);
    QFETCH(int, source);

    // Every row sets the variable, to an empty value in most of them; the last row shows that
    // empty counts as no variable.
    qputenv(qPrintable(comVariable(portName)), variable);
    storeComDevice(portName, stored);
    QCOMPARE(comDevicePath(portName), device);
    QCOMPARE(int(comDevice(portName).source), source);
    // The other port keeps its own mapping.
    const QString other = portName == QLatin1String("COM1") ? "COM2" : "COM1";
    QCOMPARE(comDevicePath(other), defaultComDevicePath(other));
}

void ComPortsTest::aPortNameLeadsNowhereUnlessItIsCom1OrCom2() {
    // Only the exact names are mapped. Lower case, a trailing blank, another number, a bare "COM"
    // or a device path each fail with PortNotFound. The reason starts with the name as given and a
    // colon.
    for (const QString &name : QStringList{"com1", "COM1 ", "COM0", "COM", "/dev/ttyUSB0"}) {
        try {
            comDevicePath(name);
            QFAIL(qPrintable(name + " was mapped"));
        } catch (const Failure &failure) {
            QCOMPARE(failure.number(), error::PortNotFound);
            QVERIFY2(failure.reason().startsWith(name + ":"), qPrintable(failure.reason()));
        }
    }
}

void ComPortsTest::theChoiceSurvivesARestartAndTheVariableOverridesIt() {
    storeComDevice(QStringLiteral("COM1"), QStringLiteral("/dev/serial/by-id/usb-A-port0"));
    // Stored with blanks, this comes back from the other program as "/dev/ttyACM0".
    storeComDevice(QStringLiteral("COM2"), QStringLiteral(" /dev/ttyACM0 "));

    // The configuration lands under XDG_CONFIG_HOME, which main points at a temporary folder. The
    // child inherits that variable, so it reads the same file.
    QVERIFY(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") +
                          QStringLiteral("/tarvik16/tarvik16.conf")));
    QCOMPARE(seenByAnotherProgram(QStringLiteral("COM1")),
             QStringLiteral("/dev/serial/by-id/usb-A-port0"));
    QCOMPARE(seenByAnotherProgram(QStringLiteral("COM2")), QStringLiteral("/dev/ttyACM0"));
    // The child's variable beats COM1's stored choice.
    QCOMPARE(seenByAnotherProgram(QStringLiteral("COM1"), "/tmp/sim-com1"),
             QStringLiteral("/tmp/sim-com1"));

    // Storing an empty choice forgets it, and the default shows again.
    storeComDevice(QStringLiteral("COM1"), {});
    QCOMPARE(seenByAnotherProgram(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
}

void ComPortsTest::theListShowsStableNamesReadAfresh() {
    Line adapter;
    // The offered description comes from this name: "usb-" and "-if00-port0" dropped, underscores
    // as blanks, giving "FTDI FT232R USB UART A50285BI".
    const QString name = byId_.filePath("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    QVERIFY(QFile::link(adapter.path(), name));
    // Names that lead to no device are not offered.
    QVERIFY(QFile::link(byId_.filePath("gone"), byId_.filePath("usb-Gone_Adapter-if00-port0")));
    QFile plain(byId_.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QFile::link(plain.fileName(), byId_.filePath("usb-Plain_File-if00-port0")));

    // The live adapter comes first, under its stable name, with the device it leads to and its
    // description.
    const QList<SerialPortEntry> ports = availableSerialPorts(byId_.path());
    QVERIFY(!ports.isEmpty());
    QCOMPARE(ports.first(),
             (SerialPortEntry{name, adapter.path(), "FTDI FT232R USB UART A50285BI"}));
    for (const SerialPortEntry &port : ports) {
        QVERIFY2(!port.path.contains("Gone") && !port.path.contains("Plain"),
                 qPrintable(port.path));
        // Each device once, under its stable name where it has one.
        QVERIFY(port == ports.first() || port.device != adapter.path());
    }

    // With the link removed, a fresh list no longer offers it, so nothing is kept from the earlier
    // read.
    QVERIFY(QFile::remove(name));
    for (const SerialPortEntry &port : availableSerialPorts(byId_.path()))
        QVERIFY2(port.path != name, "an adapter that is gone is still offered");
}

void ComPortsTest::theDialogStoresAChosenOrTypedDeviceAndForgetsAnEmptyOne() {
    Line adapter;
    const QString name = byId_.filePath("usb-Prolific_PL2303-if00-port0");
    RecordingPrompts prompts;

    {
        // The dialog is scoped so it is destroyed before the dialogs chooseComDevice shows. It
        // reads the list when built, before the link exists.
        ComPortDialog dialog(QStringLiteral("COM2"), nullptr, byId_.path());
        auto *ports = dialog.findChild<QListWidget *>("ports");
        QVERIFY(ports->findItems("Prolific", Qt::MatchContains).isEmpty());
        // Plugged in while the dialog is open: read again, it is there.
        QVERIFY(QFile::link(adapter.path(), name));
        // Only a reread shows the link made after the dialog was opened.
        dialog.findChild<QPushButton *>("reread")->click();
        const auto found = ports->findItems("Prolific PL2303", Qt::MatchContains);
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first()->text().startsWith(name));
        ports->setCurrentItem(found.first());
        QCOMPARE(dialog.chosenPath(), name);
    }

    // The dialog's steps are set up with whenShown before chooseComDevice shows it; picking from
    // the list stores the stable name.
    whenShown<ComPortDialog>([&](ComPortDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Gerät für COM2 wählen"));
        auto *ports = dialog->findChild<QListWidget *>("ports");
        ports->setCurrentItem(ports->findItems("Prolific", Qt::MatchContains).value(0));
        dialog->accept();
    });
    chooseComDevice(QStringLiteral("COM2"), nullptr, prompts, byId_.path());
    QCOMPARE(comDevice(QStringLiteral("COM2")).path, name);

    whenShown<ComPortDialog>([&](ComPortDialog *dialog) {
        // The dialog opens with the stored path in its text field.
        QCOMPARE(dialog->findChild<QLineEdit *>("devicePath")->text(), name);
        // The typed path is stored without its blanks.
        dialog->findChild<QLineEdit *>("devicePath")->setText(" /dev/ttyUSB3 ");
        dialog->accept();
    });
    chooseComDevice(QStringLiteral("COM2"), nullptr, prompts, byId_.path());
    QCOMPARE(comDevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB3"));

    // Cancelling keeps the earlier choice, even with the field emptied.
    whenShown<ComPortDialog>([&](ComPortDialog *dialog) {
        dialog->findChild<QLineEdit *>("devicePath")->clear();
        dialog->reject();
    });
    chooseComDevice(QStringLiteral("COM2"), nullptr, prompts, byId_.path());
    QCOMPARE(comDevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB3"));

    // Accepting an empty field forgets the choice, so COM2 is back at its default. No call here
    // showed any prompt.
    whenShown<ComPortDialog>([&](ComPortDialog *dialog) {
        dialog->findChild<QLineEdit *>("devicePath")->clear();
        dialog->accept();
    });
    chooseComDevice(QStringLiteral("COM2"), nullptr, prompts, byId_.path());
    QCOMPARE(comDevice(QStringLiteral("COM2")).source, ComDevice::Source::Default);
    QCOMPARE(prompts.log, QStringList());
}

// "Schnittstellen": both ports at once, each showing what is stored; "Neu einlesen" reads both
// lists; OK stores both (an emptied path forgets its port's choice), Abbrechen neither.
void ComPortsTest::bothPortsAreChosenSideBySide() {
    Line adapter;
    const QString name = byId_.filePath("usb-Prolific_PL2303-if00-port0");
    storeComDevice(QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB7"));
    RecordingPrompts prompts;
    // Each port's part of the dialog is a widget named after its port, holding its own list and
    // text field.
    const auto port = [](ComPortsDialog *dialog, const char *portName) {
        return dialog->findChild<QWidget *>(portName);
    };

    whenShown<ComPortsDialog>([&](ComPortsDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Schnittstellen"));
        QCOMPARE(port(dialog, "COM1")->findChild<QLineEdit *>("devicePath")->text(),
                 QStringLiteral("/dev/ttyUSB7"));
        // Nothing is stored for COM2, so its field is empty rather than showing the default.
        QCOMPARE(port(dialog, "COM2")->findChild<QLineEdit *>("devicePath")->text(), QString());
        QVERIFY(QFile::link(adapter.path(), name));
        // One reread fills both ports' lists.
        dialog->findChild<QPushButton *>("reread")->click();
        for (const char *portName : {"COM1", "COM2"})
            QCOMPARE(port(dialog, portName)
                         ->findChild<QListWidget *>("ports")
                         ->findItems("Prolific PL2303", Qt::MatchContains)
                         .size(),
                     1);
        auto *ports = port(dialog, "COM2")->findChild<QListWidget *>("ports");
        ports->setCurrentItem(ports->findItems("Prolific", Qt::MatchContains).value(0));
        // On OK, the emptied COM1 forgets its stored /dev/ttyUSB7, while COM2 takes the list
        // entry.
        port(dialog, "COM1")->findChild<QLineEdit *>("devicePath")->clear();
        dialog->accept();
    });
    chooseComDevices(nullptr, prompts, byId_.path());
    QCOMPARE(comDevice(QStringLiteral("COM1")).source, ComDevice::Source::Default);
    QCOMPARE(comDevicePath(QStringLiteral("COM2")), name);

    whenShown<ComPortsDialog>([&](ComPortsDialog *dialog) {
        port(dialog, "COM2")->findChild<QLineEdit *>("devicePath")->setText("/dev/ttyUSB3");
        // Cancelling stores neither port, so COM2 keeps the stable name.
        dialog->reject();
    });
    chooseComDevices(nullptr, prompts, byId_.path());
    QCOMPARE(comDevicePath(QStringLiteral("COM2")), name);
    QCOMPARE(prompts.log, QStringList());
}

void ComPortsTest::bothWindowsOfferTheChoiceAtTheirComBox_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("ownTooltip");

    // The panel's box has no tooltip of its own. The parameter window's own text stays first, and
    // the mapping lines follow after a newline.
    QTest::newRow("panel") << "Form1"
                           << "Rs232"
                           << "";
    QTest::newRow("parameter window") << "Form2"
                                      << "schnittstelle"
                                      << "An welcher COM-Schnittstelle ist Tarvik angeschlossen?";
}

// A right click on the COM box offers the mapping beside the usual editing actions; the
// tooltip then names the device chosen there.
void ComPortsTest::bothWindowsOfferTheChoiceAtTheirComBox() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, ownTooltip);

    RecordingPrompts prompts;
    std::unique_ptr<QWidget> shown;
    if (window == QLatin1String("Form1"))
        shown = std::make_unique<PanelWindow>(prompts);
    else
        shown = std::make_unique<ParameterWindow>(prompts);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    auto *combo = shown->findChild<QComboBox *>(box);
    const QRect place = combo->geometry();
    const QString before = ownTooltip.isEmpty() ? QString() : ownTooltip + "\n";
    QCOMPARE(combo->toolTip(), before + "COM1 = /dev/ttyS0 (Voreinstellung)\n"
                                        "COM2 = /dev/ttyS1 (Voreinstellung)\n"
                                        "Gerät wählen: Rechtsklick");

    QStringList offered;
    // The menu step records every action's text, triggers the COM2 entry and closes the menu. The
    // dialog step then types the device.
    whenShown<QMenu>([&](QMenu *menu) {
        for (QAction *action : menu->actions())
            offered.append(action->text());
        menu->findChild<QAction *>("chooseCOM2")->trigger();
        menu->close();
    });
    whenShown<ComPortDialog>([&](ComPortDialog *dialog) {
        dialog->findChild<QLineEdit *>("devicePath")->setText("/dev/ttyUSB0");
        dialog->accept();
    });
    QLineEdit *edit = combo->lineEdit();
    // The right click goes to the combo box's line edit. The result is polled because storing
    // happens after sendEvent returns.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &click);
    QTRY_COMPARE_WITH_TIMEOUT(comDevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB0"),
                              10000);

    QVERIFY2(offered.contains("COM1 einem Gerät zuordnen …") &&
                 offered.contains("COM2 einem Gerät zuordnen …"),
             qPrintable(offered.join('|')));
    // Qt's own editing actions stay, in German ("&Paste" translated).
    QVERIFY2(offered.filter("Einf&ügen").size() == 1, qPrintable(offered.join('|')));
    // Offering the menu must not move or resize the box.
    QCOMPARE(combo->geometry(), place);

    // A tooltip event rebuilds the text, which now shows the chosen COM2. After the variable is
    // set, a second event shows COM1 taken from TARVIK_COM1.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &hover);
    QCOMPARE(combo->toolTip(), before + "COM1 = /dev/ttyS0 (Voreinstellung)\n"
                                        "COM2 = /dev/ttyUSB0 (gewählt)\n"
                                        "Gerät wählen: Rechtsklick");
    qputenv("TARVIK_COM1", "/tmp/sim-com1");
    QApplication::sendEvent(edit, &hover);
    QVERIFY2(combo->toolTip().contains("COM1 = /tmp/sim-com1 (aus TARVIK_COM1)"),
             qPrintable(combo->toolTip()));
}

// The version query through the window's own port finds the controller behind the stored
// choice; once that device is gone, the query says so instead of reaching another one.
void ComPortsTest::aChosenDeviceThatVanishedIsReported() {
    const QString name = byId_.filePath("usb-Tarvik_Sim-if00-port0");
    RecordingPrompts prompts;
    ParameterWindow window(prompts);
    auto *query = window.findChild<QPushButton *>("Command5");
    {
        // While the simulated controller is alive behind the stored stable name, the query fills
        // in its version and shows no error.
        SimulatedController controller({QStringLiteral("--link"), name});
        storeComDevice(QStringLiteral("COM1"), name);
        query->click();
        QCOMPARE(window.controls().Version->text(),
                 QStringLiteral("Relais-Steuerung Tarvik V1.6c"));
        QCOMPARE(prompts.criticalTexts(), QStringList());
    }
    // The controller is gone once its scope ends. The same query now reports, in the lines after
    // the module and number, that the device is missing, rather than reaching another device.
    query->click();
    const QStringList reports = prompts.criticalTexts();
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.first(), QStringLiteral("Fehler im Modul Versionsabfrage 8002\n%1: Gerät "
                                             "nicht vorhanden (nicht eingesteckt oder falsch "
                                             "gewählt)")
                                  .arg(name));
}

int main(int argc, char *argv[]) {
    // A newly started program, asked where a port leads.
    if (argc == 3 && std::strcmp(argv[1], "--print") == 0) {
        // This is the child started by seenByAnotherProgram. It returns before XDG_CONFIG_HOME is
        // set, so it keeps the folder it inherited from the test.
        std::puts(qPrintable(comDevicePath(QString::fromLatin1(argv[2]))));
        return 0;
    }
    // Never the operator's own configuration.
    QTemporaryDir home;
    // This is set before the application is built and any setting is read. The folder is removed
    // when main returns, after all tests.
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    QApplication app(argc, argv);
    // The German translations are installed so that translated Qt texts such as the paste action
    // match the tests' expectations.
    installGermanQtTranslations();
    ComPortsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_com_ports.moc"
