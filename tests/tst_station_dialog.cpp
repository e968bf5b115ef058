// SPDX-License-Identifier: GPL-3.0-or-later
// "Sender und Ton": what the controls show and give back, the output list read afresh, the
// keying method's fields, names for screen readers and the keyboard, OK and Abbrechen, and the
// probe with Escape, on a recording probe.
#include "platform/testing/recording_prompts.h"
#include "station/com_ports.h"
#include "station/probe_hint.h"
#include "station/station_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace tarvik;
using Keying = StationSettings::Keying;

// Lets StationSettings travel in QTest data columns and in QVariant, as the settled signal's
// argument is read below.
Q_DECLARE_METATYPE(tarvik::StationSettings)

namespace {

// Object names of all controls the dialog must have. The Tab walk starts at the first. The last,
// probeSenden, is the probe button, and it is left out where only the settings fields are checked.
const QStringList kControls{
    QStringLiteral("soundOutput"), QStringLiteral("keying"),  QStringLiteral("invert"),
    QStringLiteral("catModel"),    QStringLiteral("catPort"), QStringLiteral("catSpeed"),
    QStringLiteral("hidraw"),      QStringLiteral("gpio"),    QStringLiteral("txDelay"),
    QStringLiteral("txTail"),      QStringLiteral("level"),   QStringLiteral("twist"),
    QStringLiteral("probeSenden")};

// Stands in for the player: keeps what each probe was started with, and ends a probe when told
// to stop, as the player does.
struct RecordingProbe {
    // The settings each probe start received, in order.
    QList<StationSettings> started;
    // How many times stop was called.
    int stops = 0;
    // End callback of the running probe. It is empty once called, so each probe's end is reported
    // at most once.
    std::function<void()> ended;

    // Builds a StationProbe whose start and stop record into this object. The two remaining
    // members are left empty.
    StationProbe hooks() {
        return {[this](const StationSettings &settings, std::function<void()> whenEnded) {
                    started.append(settings);
                    ended = std::move(whenEnded);
                },
                [this] {
                    ++stops;
                    // std::exchange empties ended before calling it, so the same end cannot run
                    // twice, even if it leads to another stop.
                    if (ended)
                        std::exchange(ended, nullptr)();
                },
                {},
                {}};
    }
};

// Lists that change between one showing of the dialog and the next.
struct Devices {
    // Index 0 is the system default. Index 1 is the second output, which
    // controlsGiveBackWhatTheyShow selects.
    QList<SoundOutputEntry> sound{
        {QStringLiteral("default"), QStringLiteral("Standardausgabe des Systems")},
        {QStringLiteral("alsa_output.usb-Burr-Brown.analog-stereo"), QStringLiteral("USB Codec")}};
    QList<SerialPortEntry> serial{{QStringLiteral("/dev/serial/by-id/usb-FTDI-if00"),
                                   QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R")}};
    QList<HidrawEntry> hidraw{{QStringLiteral("/dev/hidraw2"), QStringLiteral("C-Media")}};
    // 1035 is the model chosen in controlsGiveBackWhatTheyShow; 3073 is the one in custom().
    QList<RigModelEntry> rigs{{1, QStringLiteral("Hamlib Dummy")},
                              {1035, QStringLiteral("Yaesu FT-991")},
                              {3073, QStringLiteral("Icom IC-7300")}};
    // Counts how often the dialog asks for the sound outputs, to show it reads them again on every
    // showing.
    int soundReads = 0;

    // Each list comes from a lambda called whenever the dialog asks, so changes to these members
    // between showings reach the dialog.
    StationDevices lists() {
        return {[this] {
                    ++soundReads;
                    return sound;
                },
                [this] { return serial; }, [this] { return hidraw; }, [this] { return rigs; }};
    }
};

// Settings with every field away from its default, for round-trip checks. Its port and hidraw path
// are not in the device lists.
StationSettings custom() {
    StationSettings s;
    s.soundOutput = QStringLiteral("alsa_output.usb-Burr-Brown.analog-stereo");
    s.soundOutputDescription = QStringLiteral("USB Codec");
    s.keying = Keying::Cat;
    s.invert = true;
    s.catModel = 3073;
    s.catPort = QStringLiteral("127.0.0.1:4532");
    s.catSpeed = 4800;
    s.hidraw = QStringLiteral("/dev/hidraw7");
    s.gpio = 5;
    s.txDelayMs = 320;
    s.txTailMs = 40;
    s.levelDbfs = -18.5;
    s.twistDb = 2.5;
    return s;
}

// A missing control aborts the whole run with its name, instead of a null pointer being used.
template <typename T> T *control(QWidget &dialog, const QString &name) {
    T *found = dialog.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

QStringList itemTexts(QComboBox *box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Runs `act` on the modal dialog once it is shown.
void whenDialogShown(std::function<void(StationDialog &)> act) {
    // The zero-delay timer fires from the event loop of the modal dialog the caller opens next, so
    // the active modal widget is that dialog when act runs.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto *dialog = dynamic_cast<StationDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("no dialog shown");
        act(*dialog);
    });
}

} // namespace

class StationDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void controlsGiveBackWhatTheyShow_data();
    void controlsGiveBackWhatTheyShow();
    void outputsReadAfreshAndAMissingChoiceKept();
    void keyingMethodEnablesItsFields_data();
    void keyingMethodEnablesItsFields();
    void everyControlNamedAndReachedByKeyboard();
    void okStoresAbbrechenAndEscapeDrop();
    void probeTakesTheSettingsShownAndEscapeStopsIt();
    void closingTheDialogStopsTheProbe();
    void hamlibOffersItsModelsByName();
    void probeSaysWhatItKeys();
};

void StationDialogTest::init() {
    // Removes the station group so every test's loadStationSettings starts from defaults.
    QSettings(configurationFile(), QSettings::IniFormat).remove(QStringLiteral("station"));
}

void StationDialogTest::controlsGiveBackWhatTheyShow_data() {
    QTest::addColumn<StationSettings>("settings");
    StationSettings defaults;
    // The description is set because the dialog gives back the description its list holds for
    // "default", and the two must compare equal.
    defaults.soundOutputDescription = QStringLiteral("Standardausgabe des Systems");
    QTest::newRow("defaults") << defaults;
    QTest::newRow("every field set") << custom();
    StationSettings unusualSpeed = custom();
    // The row name calls 14400 off the list, and model 999998 is not among the rigs in Devices.
    // Both must still come back unchanged.
    unusualSpeed.catSpeed = 14400;
    unusualSpeed.keying = Keying::Cm108;
    QTest::newRow("a speed off the list, CM108") << unusualSpeed;
    StationSettings unknownRig = custom();
    unknownRig.catModel = 999998;
    QTest::newRow("a model this Hamlib does not know") << unknownRig;
}

void StationDialogTest::controlsGiveBackWhatTheyShow() {
    QFETCH(StationSettings, settings);
    Devices devices;
    StationDialog dialog(settings, {}, nullptr, devices.lists());
    dialog.show();
    // Showing alone must not alter anything: settings() equals the input for each row.
    QCOMPARE(dialog.settings(), settings);

    // What the operator changes comes back.
    control<QComboBox>(dialog, QStringLiteral("soundOutput"))->setCurrentIndex(1);
    control<QComboBox>(dialog, QStringLiteral("keying"))->setCurrentIndex(1); // DTR
    control<QSpinBox>(dialog, QStringLiteral("txDelay"))->setValue(0);
    control<QDoubleSpinBox>(dialog, QStringLiteral("level"))->setValue(-30.5);
    control<QDoubleSpinBox>(dialog, QStringLiteral("twist"))->setValue(-6);
    // The hidraw box is editable, and its text is taken as the path.
    control<QComboBox>(dialog, QStringLiteral("hidraw"))
        ->setEditText(QStringLiteral("/dev/hidraw2"));
    QComboBox *rig = control<QComboBox>(dialog, QStringLiteral("catModel"));
    // findData selects the model by number, whatever its position in the box.
    rig->setCurrentIndex(rig->findData(1035));
    // Only the fields touched here change. Everything else, such as invert, catPort, catSpeed and
    // txTail, must come back as the row gave it.
    StationSettings changed = settings;
    changed.catModel = 1035;
    changed.soundOutput = QStringLiteral("alsa_output.usb-Burr-Brown.analog-stereo");
    changed.soundOutputDescription = QStringLiteral("USB Codec");
    changed.keying = Keying::Dtr;
    changed.txDelayMs = 0;
    changed.levelDbfs = -30.5;
    changed.twistDb = -6;
    changed.hidraw = QStringLiteral("/dev/hidraw2");
    QCOMPARE(dialog.settings(), changed);
}

void StationDialogTest::outputsReadAfreshAndAMissingChoiceKept() {
    Devices devices;
    StationSettings settings;
    settings.soundOutput = QStringLiteral("alsa_output.usb-C-Media.analog-mono");
    settings.soundOutputDescription = QStringLiteral("USB PnP Sound Device");
    StationDialog dialog(settings, {}, nullptr, devices.lists());
    dialog.show();
    auto *outputs = control<QComboBox>(dialog, QStringLiteral("soundOutput"));
    // The saved output is missing from the list, so it is added last with its description, its
    // name and "nicht angeschlossen", and stays chosen.
    QCOMPARE(itemTexts(outputs),
             (QStringList{QStringLiteral("Standardausgabe des Systems (default)"),
                          QStringLiteral("USB Codec (alsa_output.usb-Burr-Brown.analog-stereo)"),
                          QStringLiteral("USB PnP Sound Device "
                                         "(alsa_output.usb-C-Media.analog-mono) – nicht "
                                         "angeschlossen")}));
    QCOMPARE(outputs->currentIndex(), 2);
    QCOMPARE(dialog.settings().soundOutput, settings.soundOutput);
    QCOMPARE(dialog.settings().soundOutputDescription, settings.soundOutputDescription);
    QCOMPARE(itemTexts(control<QComboBox>(dialog, QStringLiteral("catPort"))),
             QStringList{QStringLiteral("/dev/serial/by-id/usb-FTDI-if00")});
    // With the default empty port, the edit text stays empty instead of falling back to the first
    // listed port.
    QCOMPARE(control<QComboBox>(dialog, QStringLiteral("catPort"))->currentText(), QString());

    // Plugged in while the dialog was hidden: shown again, the list has it, still chosen.
    dialog.hide();
    // Now the saved output is plugged in and the second output gone. Showing again reads the list
    // a second time, the note disappears, and the same output is still chosen, now at index 1.
    devices.sound.append({settings.soundOutput, settings.soundOutputDescription});
    devices.sound.removeAt(1);
    dialog.show();
    QCOMPARE(devices.soundReads, 2);
    QCOMPARE(itemTexts(outputs),
             (QStringList{QStringLiteral("Standardausgabe des Systems (default)"),
                          QStringLiteral("USB PnP Sound Device "
                                         "(alsa_output.usb-C-Media.analog-mono)")}));
    QCOMPARE(outputs->currentIndex(), 1);
}

void StationDialogTest::keyingMethodEnablesItsFields_data() {
    QTest::addColumn<int>("keying");
    QTest::addColumn<QStringList>("enabled");
    const QStringList always{QStringLiteral("soundOutput"), QStringLiteral("keying"),
                             QStringLiteral("txDelay"),     QStringLiteral("txTail"),
                             QStringLiteral("level"),       QStringLiteral("twist")};
    QTest::newRow("RTS") << int(Keying::Rts) << always + QStringList{QStringLiteral("invert")};
    QTest::newRow("DTR") << int(Keying::Dtr) << always + QStringList{QStringLiteral("invert")};
    QTest::newRow("CAT") << int(Keying::Cat)
                         << always + QStringList{QStringLiteral("catModel"),
                                                 QStringLiteral("catPort"),
                                                 QStringLiteral("catSpeed")};
    QTest::newRow("CM108") << int(Keying::Cm108)
                           << always +
                                  QStringList{QStringLiteral("hidraw"), QStringLiteral("gpio")};
    QTest::newRow("none") << int(Keying::None) << always;
}

void StationDialogTest::keyingMethodEnablesItsFields() {
    QFETCH(int, keying);
    QFETCH(QStringList, enabled);
    Devices devices;
    // Chosen in the box, from another method, as the operator does.
    StationSettings settings;
    // The starting method differs from the row's: CM108 when CAT is tested, CAT otherwise.
    // setCurrentIndex on the index already current emits no change, so the enabling would not be
    // exercised.
    settings.keying = Keying(keying) == Keying::Cat ? Keying::Cm108 : Keying::Cat;
    StationDialog dialog(settings, {}, nullptr, devices.lists());
    dialog.show();
    auto *box = control<QComboBox>(dialog, QStringLiteral("keying"));
    box->setCurrentIndex(box->findData(keying));
    // Every control except probeSenden must be enabled exactly when the row lists it.
    for (const QString &name : kControls.mid(0, kControls.size() - 1))
        QVERIFY2(control<QWidget>(dialog, name)->isEnabled() == enabled.contains(name),
                 qPrintable(name));
}

void StationDialogTest::everyControlNamedAndReachedByKeyboard() {
    Devices devices;
    RecordingProbe probe;
    StationDialog dialog(StationSettings{}, probe.hooks(), nullptr, devices.lists());
    dialog.show();
    // Making the dialog the active window lets setFocus and the Tab clicks take effect.
    QApplication::setActiveWindow(&dialog);

    // Each label's Alt key leads to its control, and no two share a key.
    QSet<QChar> keys;
    // Takes the letter after the first '&', lowercased. The check fails if there is none or if
    // that letter is already in use.
    const auto noteKey = [&](const QString &text, const QString &what) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(what + QStringLiteral(": no key")));
        const QChar key = text[at + 1].toLower();
        QVERIFY2(!keys.contains(key), qPrintable(what + QStringLiteral(": key taken")));
        keys.insert(key);
    };
    // Only labels with a buddy lead to a control. The buddy's object name labels any failure.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->buddy())
            noteKey(label->text(), label->buddy()->objectName());
    noteKey(control<QCheckBox>(dialog, QStringLiteral("invert"))->text(), QStringLiteral("invert"));
    noteKey(control<QPushButton>(dialog, QStringLiteral("probeSenden"))->text(),
            QStringLiteral("probeSenden"));
    // There must be as many distinct keys as kControls has names: thirteen.
    QCOMPARE(keys.size(), kControls.size());

    // Tab from the first control reaches every control, each with its name for screen readers.
    QSet<QString> reached;
    QWidget *at = control<QWidget>(dialog, kControls.first());
    at->setFocus();
    // The 40 Tab presses are more than the enabled controls, so the walk wraps around. Visits to
    // buttons and repeat visits are not counted.
    for (int step = 0; step < 40; ++step) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // An editable box's entry field holds the focus for its box.
        QWidget *owner =
            qobject_cast<QComboBox *>(focus->parentWidget()) ? focus->parentWidget() : focus;
        if (kControls.contains(owner->objectName())) {
            QVERIFY2(!owner->accessibleName().isEmpty(), qPrintable(owner->objectName()));
            reached.insert(owner->objectName());
        }
        // The key goes to the focused widget, which for an editable box is its entry field.
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Controls of other keying methods are disabled and so skipped; RTS leaves out CAT and CM108.
    QSet<QString> expected(kControls.cbegin(), kControls.cend());
    for (const char *name : {"catModel", "catPort", "catSpeed", "hidraw", "gpio"})
        expected.remove(QLatin1String(name));
    QCOMPARE(reached, expected);
}

void StationDialogTest::okStoresAbbrechenAndEscapeDrop() {
    testing::RecordingPrompts prompts;
    QSignalSpy settled(&StationSettingsSettled::instance(), &StationSettingsSettled::settled);
    whenDialogShown([](StationDialog &dialog) {
        control<QSpinBox>(dialog, QStringLiteral("txTail"))->setValue(250);
        control<QComboBox>(dialog, QStringLiteral("keying"))->setCurrentIndex(4); // none
        // Return presses the dialog's default button. editStationSettings then stores the values
        // shown.
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    // The act queued above runs inside this call, which returns once the dialog has closed.
    editStationSettings(nullptr, prompts, {});
    StationSettings stored = loadStationSettings();
    QCOMPARE(stored.txTailMs, 250);
    QCOMPARE(stored.keying, Keying::None);
    // One settled signal, carrying exactly what was stored.
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled.at(0).at(0).value<StationSettings>(), stored);

    whenDialogShown([](StationDialog &dialog) {
        control<QSpinBox>(dialog, QStringLiteral("txTail"))->setValue(900);
        // With empty probe hooks the probe button is greyed.
        QVERIFY(!control<QPushButton>(dialog, QStringLiteral("probeSenden"))->isEnabled());
        const auto buttons = dialog.findChildren<QPushButton *>();
        // Abbrechen is found by its text, since it has no object name checked here.
        for (QPushButton *button : buttons)
            if (button->text() == u"Abbrechen")
                button->click();
    });
    editStationSettings(nullptr, prompts, {});
    whenDialogShown([](StationDialog &dialog) {
        control<QSpinBox>(dialog, QStringLiteral("txTail"))->setValue(900);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    editStationSettings(nullptr, prompts, {});
    // Neither Abbrechen nor Escape stored the 900 ms tail, and no prompt was shown either time.
    QCOMPARE(loadStationSettings(), stored);
    QVERIFY(prompts.log.isEmpty());
    // Told after every closing, with the settings as they stayed.
    QCOMPARE(settled.size(), 3);
    QCOMPARE(settled.at(2).at(0).value<StationSettings>(), stored);
}

void StationDialogTest::probeTakesTheSettingsShownAndEscapeStopsIt() {
    Devices devices;
    RecordingProbe probe;
    StationDialog dialog(StationSettings{}, probe.hooks(), nullptr, devices.lists());
    dialog.show();
    control<QDoubleSpinBox>(dialog, QStringLiteral("level"))->setValue(-24);
    control<QComboBox>(dialog, QStringLiteral("keying"))->setCurrentIndex(1); // DTR
    auto *button = control<QPushButton>(dialog, QStringLiteral("probeSenden"));
    QTest::mouseClick(button, Qt::LeftButton);

    // The settings as shown, not as stored.
    QCOMPARE(probe.started.size(), 1);
    QCOMPARE(probe.started[0], dialog.settings());
    QCOMPARE(probe.started[0].levelDbfs, -24.0);
    QCOMPARE(probe.started[0].keying, Keying::Dtr);
    // Starting the probe stores nothing: the stored settings are still the defaults.
    QCOMPARE(loadStationSettings(), StationSettings{});
    QVERIFY(dialog.isProbing());
    QVERIFY(!button->isEnabled());

    // With a probe running, the first Escape only stops it, and the dialog stays open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(probe.stops, 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isProbing());
    QVERIFY(button->isEnabled());

    // A probe that ends by itself frees the button too; Escape then closes the dialog.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(probe.started.size(), 2);
    // The player ends the probe on its own: the recorded callback runs without any stop call, and
    // the button comes back.
    std::exchange(probe.ended, nullptr)();
    QVERIFY(button->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // With no probe running, Escape closes the dialog as Rejected and calls no stop, so stops
    // stays at 1.
    QCOMPARE(probe.stops, 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void StationDialogTest::closingTheDialogStopsTheProbe() {
    Devices devices;
    RecordingProbe probe;
    {
        StationDialog dialog(StationSettings{}, probe.hooks(), nullptr, devices.lists());
        dialog.show();
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("probeSenden")),
                          Qt::LeftButton);
        // accept closes the dialog and stops the running probe.
        dialog.accept();
        QCOMPARE(probe.stops, 1);
        // The second probe, started after accept, is still running when the dialog leaves this
        // scope and is destroyed.
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("probeSenden")),
                          Qt::LeftButton);
    }
    // Destroyed with a probe running: stopped, and its late end touches nothing.
    QCOMPARE(probe.stops, 2);
}

// The list the dialog offers is the installed Hamlib's own, its dummy rig among them.
void StationDialogTest::hamlibOffersItsModelsByName() {
    // Reads the installed Hamlib. Model 1 must be its dummy rig, there must be more than 100
    // models, and they must be sorted by name without regard to case.
    const QList<RigModelEntry> models = hamlibRigModels();
    const auto dummy = std::find_if(models.cbegin(), models.cend(),
                                    [](const RigModelEntry &rig) { return rig.model == 1; });
    QVERIFY(dummy != models.cend());
    QVERIFY2(dummy->name.contains(QStringLiteral("Dummy")), qPrintable(dummy->name));
    QVERIFY(models.size() > 100);
    QVERIFY(std::is_sorted(models.cbegin(), models.cend(),
                           [](const RigModelEntry &a, const RigModelEntry &b) {
                               return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
                           }));
}

// Before the probe is clicked the dialog says that it keys only with PTT ticked in the panel,
// and what it keys, following the method chosen; without the panel's player the greyed
// button says why.
void StationDialogTest::probeSaysWhatItKeys() {
    Devices devices;
    RecordingProbe probe;
    const QString rule = QStringLiteral("nur, wenn im Bedienfeld PTT angekreuzt ist");
    // Each pass builds a fresh dialog, with PTT unticked and then ticked, in the panel the hooks
    // report.
    for (const bool ptt : {false, true}) {
        StationProbe hooks = probe.hooks();
        hooks.pttTicked = [ptt] { return ptt; };
        // The port name COM2 must appear in the hint together with the path that comDevicePath
        // gives for it.
        hooks.portName = [] { return QStringLiteral("COM2"); };
        StationDialog dialog(StationSettings{}, hooks, nullptr, devices.lists());
        dialog.show();
        auto *hint = control<QLabel>(dialog, QStringLiteral("probeHint"));
        QVERIFY(hint->isVisible());
        QVERIFY2(hint->text().contains(rule), qPrintable(hint->text()));
        if (!ptt) {
            QVERIFY2(hint->text().endsWith(QStringLiteral("spielt die Töne ungetastet.")),
                     qPrintable(hint->text()));
            continue;
        }
        QVERIFY2(hint->text().endsWith(
                     QStringLiteral("RTS an COM2 (%1).").arg(tarvik::comDevicePath("COM2"))),
                 qPrintable(hint->text()));
        auto *keying = control<QComboBox>(dialog, QStringLiteral("keying"));
        // Switching to CM108 must rewrite the hint, which follows the hidraw text typed in.
        keying->setCurrentIndex(keying->findData(int(Keying::Cm108)));
        control<QComboBox>(dialog, QStringLiteral("hidraw"))
            ->setEditText(QStringLiteral("/dev/hidraw3"));
        QVERIFY2(hint->text().endsWith(QStringLiteral("GPIO 3 des CM108 an /dev/hidraw3.")),
                 qPrintable(hint->text()));
        keying->setCurrentIndex(keying->findData(int(Keying::None)));
        // With no keying method, the hint must mention VOX.
        QVERIFY2(hint->text().contains(QStringLiteral("VOX")), qPrintable(hint->text()));
    }

    // Without probe hooks the button is greyed, its tooltip gives the reason, and the hint is
    // hidden.
    StationDialog withoutPanel(StationSettings{}, {}, nullptr, devices.lists());
    withoutPanel.show();
    auto *button = control<QPushButton>(withoutPanel, QStringLiteral("probeSenden"));
    QVERIFY(!button->isEnabled());
    QCOMPARE(button->toolTip(), tarvik::kProbeOnlyFromPanel);
    QVERIFY(!control<QLabel>(withoutPanel, QStringLiteral("probeHint"))->isVisible());
}

// QTEST_MAIN creates a QApplication, which the dialogs and widgets need.
QTEST_MAIN(StationDialogTest)
#include "tst_station_dialog.moc"
