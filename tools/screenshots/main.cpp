// SPDX-License-Identifier: GPL-3.0-or-later
// tarvik16-screenshots: the handbook's pictures, taken from the program's own windows with
// fixed contents. scripts/screenshots runs it on a display of its own with COM1 leading to the
// simulated controller and COM2 to nothing (for "Schnittstellen" neither is set: it lists the
// machine's own ports), in an empty working directory with the configuration and data folders
// of its own; every picture goes to the folder it is given as an unreduced PNG (the script
// makes palette images of them).
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "panel/repeater_menu.h"
#include "parameters/compare_menu.h"
#include "parameters/parameter_window.h"
#include "parameters/parameter_window_opener.h"
#include "platform/qt_prompts.h"
#include "platform/qt_translations.h"
#include "station/com_port_choice.h"
#include "station/com_ports.h"
#include "station/station_dialog.h"
#include "station/station_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace tarvik;

namespace {

QString outputFolder;

void save(const QPixmap &picture, const QString &name) {
    const QString path = QDir(outputFolder).filePath(name + u".png"_s);
    if (picture.isNull() || !picture.save(path, "PNG"))
        throw std::runtime_error(("cannot write " + path).toStdString());
    std::printf("%s\n", qPrintable(path));
}

void showAndSettle(QWidget &window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw std::runtime_error("a window did not show: " + window.objectName().toStdString());
    // Layouts, fonts and the first paint are done a moment after the window shows.
    QTest::qWait(300);
}

// Runs `withBox` on the next modal box that opens (within 20 s), then closes it. For a box
// that an action opens and waits for: arm this first, then trigger the action.
void onNextBox(std::function<void(QWidget &)> withBox) {
    auto *poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, withBox] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) {
            if (++*waited > 400) {
                poll->deleteLater();
                std::fputs("tarvik16-screenshots: the expected box did not open\n", stderr);
                QApplication::exit(1);
            }
            return;
        }
        poll->deleteLater();
        QTest::qWait(300);
        withBox(*box);
        box->close();
    });
    poll->start(50);
}

void closeNextBox() {
    onNextBox([](QWidget &) {});
}

void takePanelAndRepeaterMenu(PanelWindow &panel, RepeaterMenu &repeaters) {
    showAndSettle(panel);
    save(panel.grab(), u"bedienfeld"_s);

    // The menu as it drops from the menu bar: the panel behind it, taken from the screen.
    QMenu *menu = repeaters.menu();
    QMenuBar *bar = panel.menuBar();
    bar->setActiveAction(menu->menuAction());
    QTest::qWait(500);
    const QRect area = QRect(panel.mapToGlobal(QPoint(0, 0)), panel.size())
                           .united(menu->geometry())
                           .intersected(QRect(QPoint(0, 0), QPoint(panel.width(), 400) +
                                                                panel.mapToGlobal(QPoint(0, 0))));
    save(panel.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
         u"relais-menue"_s);
    menu->hide();
    QTest::qWait(100);
}

void takeParameterWindow(ParameterWindowOpener &opener) {
    opener.show();
    ParameterWindow &window = *opener.window();
    showAndSettle(window);
    // The set and the version as the simulated controller reports them.
    closeNextBox();
    window.buttons().Daten_aus_Tarvik->click();
    closeNextBox();
    window.buttons().Command5->click();
    QTest::qWait(300);
    save(window.grab(), u"parameterfenster"_s);

    // The boxes against a file that differs in a value and two switches.
    ParameterTexts file = boxTexts(window);
    file[u"A"_s] = QString::number(window.text(u"A"_s).toInt() + 50);
    file[u"C"_s] = u"DB0XYZ"_s;
    file[u"X"_s] = QString::number(window.text(u"X"_s).toInt() ^ 0x09);
    onNextBox([](QWidget &box) { save(box.grab(), u"vergleich"_s); });
    showDifferences(window, u"Datei DB0ABC.txt"_s, file);

    // A report: COM2 leads to no device, chosen in the program as an operator chooses it (the
    // variable would add its own line to the report).
    qunsetenv("TARVIK_COM2");
    storeComDevice(u"COM2"_s, u"/nonexistent/tarvik-com2"_s);
    window.controls().schnittstelle->setCurrentText(u"COM2"_s);
    onNextBox([](QWidget &box) { save(box.grab(), u"fehlermeldung"_s); });
    window.buttons().Command5->click();
    window.close();
}

void takeStationDialog() {
    StationDevices devices;
    devices.soundOutputs = [] {
        return QList<SoundOutputEntry>{
            {u"default"_s, u"Standardausgabe"_s},
            {u"alsa_output.usb-C-Media_USB_Audio_Device-00.analog-stereo"_s,
             u"USB Audio Device Analog Stereo"_s}};
    };
    devices.serialPorts = [] {
        return QList<SerialPortEntry>{
            {u"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K7QZ3-if00-port0"_s, u"/dev/ttyUSB0"_s,
             u"FT232R USB UART (FTDI)"_s}};
    };
    devices.hidraw = [] {
        return QList<HidrawEntry>{{u"/dev/hidraw0"_s, u"C-Media USB Audio Device (0d8c:0012)"_s}};
    };
    devices.rigModels = [] { return QList<RigModelEntry>{{1, u"Hamlib Dummy"_s}}; };
    // Opened from the panel with PTT ticked, so that the line on what the probe keys shows, with
    // a device of an operator's machine rather than the simulator's.
    qputenv("TARVIK_COM1", "/dev/ttyUSB0");
    StationProbe probe;
    probe.start = [](const StationSettings &, std::function<void()> ended) { ended(); };
    probe.stop = [] {};
    probe.pttTicked = [] { return true; };
    probe.portName = [] { return u"COM1"_s; };
    StationSettings settings;
    settings.soundOutput = u"alsa_output.usb-C-Media_USB_Audio_Device-00.analog-stereo"_s;
    StationDialog dialog(settings, probe, nullptr, devices);
    showAndSettle(dialog);
    save(dialog.grab(), u"sender-und-ton"_s);
    dialog.reject();
}

// The machine's own ports, without the note that TARVIK_COM1 or TARVIK_COM2 overrides them.
void takePortsDialog() {
    qunsetenv("TARVIK_COM1");
    qunsetenv("TARVIK_COM2");
    ComPortsDialog dialog(nullptr);
    showAndSettle(dialog);
    save(dialog.grab(), u"schnittstellen"_s);
    dialog.reject();
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fputs("Usage: tarvik16-screenshots OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"TARVIK16"_s);
    outputFolder = QString::fromLocal8Bit(argv[1]);
    installGermanQtTranslations();
    int status = 0;
    QTimer::singleShot(0, [&] {
        try {
            QtPrompts prompts;
            PanelWindow panel(prompts);
            loadPanel(panel, prompts);
            RepeaterList list{{{u"DB0ABC"_s, QDir::current().filePath(u"DB0ABC"_s)},
                               {u"DB0XYZ"_s, QDir::current().filePath(u"DB0XYZ"_s)}},
                              u"DB0ABC"_s};
            RepeaterMenu repeaters(panel, prompts, list, list.repeaters.first(),
                                   QDir::currentPath());
            panel.setRepeaterName(u"DB0ABC"_s);
            panel.move(20, 20);
            takePanelAndRepeaterMenu(panel, repeaters);
            ParameterWindowOpener opener(prompts);
            takeParameterWindow(opener);
            takeStationDialog();
            takePortsDialog();
        } catch (const std::exception &failure) {
            std::fprintf(stderr, "tarvik16-screenshots: %s\n", failure.what());
            status = 1;
        }
        QApplication::exit(status);
    });
    return QApplication::exec();
}
