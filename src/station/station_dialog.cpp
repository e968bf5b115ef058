// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_dialog.h"

#include "common/error_trap.h"
#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "station/com_ports.h"
#include "station/probe_hint.h"
#include "station/sound_output_choices.h"
#include "widgets/combo_box_name.h"
#include "widgets/screen_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvik {

namespace {

using Keying = StationSettings::Keying;

// Each keying method with the text the box shows; the method goes in as the item's data, cast to
// int, and settings() and keyingChanged cast it back, so the order here only sets the order of the
// list.
const QList<std::pair<Keying, QString>> kKeyingTexts{
    {Keying::Rts, QStringLiteral("RTS der Schnittstelle")},
    {Keying::Dtr, QStringLiteral("DTR der Schnittstelle")},
    {Keying::Cat, QStringLiteral("CAT über Hamlib")},
    {Keying::Cm108, QStringLiteral("CM108-GPIO (USB-Tonchip)")},
    {Keying::None, QStringLiteral("keine (VOX des Funkgeräts)")},
};

// Where the sound output box keeps each output's description, beside its name.
constexpr int kDescriptionRole = Qt::UserRole + 1;

const QList<int> kCatSpeeds{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A label with its Alt key for the control, which takes the label's words as its name for
// screen readers.
void addRow(QFormLayout &form, const QString &label, QWidget *control) {
    // The label belongs to the control's parent and has the control as its buddy, which gives the
    // marked letter its Alt key: "&Tonausgabe:" moves focus to the sound output box with Alt+T.
    auto *text = new QLabel(label, control->parentWidget());
    text->setBuddy(control);
    // The accessible name is the label without its ampersand, so "&Tonausgabe:" becomes
    // "Tonausgabe:"; an editable box gets it through nameComboBox rather than setAccessibleName.
    QString name = label;
    name.remove(QLatin1Char('&'));
    if (auto *box = qobject_cast<QComboBox *>(control); box && box->isEditable())
        nameComboBox(*box, name);
    else
        control->setAccessibleName(name);
    form.addRow(text, control);
}

// Fills an editable box with the names of a list, keeping what it shows.
template <typename Entry>
void fillNames(QComboBox &box, const QList<Entry> &entries, QString Entry::*name,
               QString Entry::*description) {
    // The edit text is saved before clear() and set again after filling, so a path the operator
    // typed, or the stored one, survives a fresh read even when the new list does not hold it.
    const QString current = box.currentText();
    box.clear();
    for (const Entry &entry : entries) {
        box.addItem(entry.*name);
        // The description becomes the item's tooltip, not part of its text, so choosing an item
        // puts only the name into the field.
        box.setItemData(box.count() - 1, entry.*description, Qt::ToolTipRole);
    }
    box.setEditText(current);
}

} // namespace

StationDialog::StationDialog(const StationSettings &settings, StationProbe probe, QWidget *parent,
                             StationDevices devices)
    : QDialog(parent), initial_(settings), probe_(std::move(probe)), devices_(std::move(devices)) {
    setObjectName(QStringLiteral("StationDialog"));
    setWindowTitle(QStringLiteral("Sender und Ton"));
    setHelpChapter(*this, help::Station);
    auto *layout = new QVBoxLayout(scrollableContent(*this));
    auto *form = new QFormLayout;
    layout->addLayout(form);

    // The box stays empty here; readLists fills it when the dialog is shown, and settings() and
    // readLists take an empty box to mean not yet shown.
    soundOutput_ = new QComboBox(this);
    soundOutput_->setObjectName(QStringLiteral("soundOutput"));
    // Names of sound server sinks are long, and their ends tell the devices apart.
    soundOutput_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addRow(*form, QStringLiteral("&Tonausgabe:"), soundOutput_);

    keying_ = new QComboBox(this);
    keying_->setObjectName(QStringLiteral("keying"));
    for (const auto &[method, text] : kKeyingTexts)
        keying_->addItem(text, int(method));
    keying_->setCurrentIndex(keying_->findData(int(settings.keying)));
    addRow(*form, QStringLiteral("T&astung:"), keying_);

    invert_ = new QCheckBox(QStringLiteral("&invertiert (getastet = Leitung aus)"), this);
    invert_->setObjectName(QStringLiteral("invert"));
    invert_->setAccessibleName(QStringLiteral("invertiert (getastet = Leitung aus)"));
    invert_->setChecked(settings.invert);
    form->addRow(QString(), invert_);

    // Hamlib's own list, by maker and name; a stored model this Hamlib does not know stays
    // chosen under its number.
    catModel_ = new QComboBox(this);
    catModel_->setObjectName(QStringLiteral("catModel"));
    // Without a model, CAT reaches a rigctld only; the dummy rig is never taken unasked.
    catModel_->addItem(QStringLiteral("kein Modell (rigctld als Rechner:Port)"), 0);
    for (const RigModelEntry &rig : devices_.rigModels())
        catModel_->addItem(QStringLiteral("%1 (%2)").arg(rig.name).arg(rig.model), rig.model);
    // A stored model the list lacks, say 999, gets its own item "Modell 999", so findData below
    // finds the stored number and OK keeps it unchanged.
    if (catModel_->findData(settings.catModel) < 0)
        catModel_->addItem(QStringLiteral("Modell %1").arg(settings.catModel), settings.catModel);
    catModel_->setCurrentIndex(catModel_->findData(settings.catModel));
    addRow(*form, QStringLiteral("CAT-&Modell:"), catModel_);

    catPort_ = new QComboBox(this);
    catPort_->setObjectName(QStringLiteral("catPort"));
    // Editable, so a port not listed or a rigctld as host:port can be typed; readLists later adds
    // the ports found without replacing this text.
    catPort_->setEditable(true);
    catPort_->setEditText(settings.catPort);
    addRow(*form, QStringLiteral("CAT-&Gerät oder rigctld (Rechner:Port):"), catPort_);

    catSpeed_ = new QComboBox(this);
    catSpeed_->setObjectName(QStringLiteral("catSpeed"));
    QList<int> speeds = kCatSpeeds;
    if (!speeds.contains(settings.catSpeed))
        speeds.append(settings.catSpeed);
    // A stored speed missing from kCatSpeeds is appended and sorted into place, so 14400 lands
    // between 9600 and 19200; a listed one is not added twice.
    std::sort(speeds.begin(), speeds.end());
    for (int speed : speeds)
        catSpeed_->addItem(QStringLiteral("%1 Baud").arg(speed), speed);
    catSpeed_->setCurrentIndex(catSpeed_->findData(settings.catSpeed));
    addRow(*form, QStringLiteral("CAT-Geschwindig&keit:"), catSpeed_);

    hidraw_ = new QComboBox(this);
    hidraw_->setObjectName(QStringLiteral("hidraw"));
    hidraw_->setEditable(true);
    hidraw_->setEditText(settings.hidraw);
    addRow(*form, QStringLiteral("&HID-Gerät des CM108:"), hidraw_);

    gpio_ = new QSpinBox(this);
    gpio_->setObjectName(QStringLiteral("gpio"));
    gpio_->setRange(1, 8);
    gpio_->setValue(settings.gpio);
    addRow(*form, QStringLiteral("GPI&O des CM108:"), gpio_);

    txDelay_ = new QSpinBox(this);
    txDelay_->setObjectName(QStringLiteral("txDelay"));
    txDelay_->setRange(0, 1000);
    txDelay_->setSuffix(QStringLiteral(" ms"));
    txDelay_->setValue(settings.txDelayMs);
    addRow(*form, QStringLiteral("TX-&Verzögerung (getastet bis erster Ton):"), txDelay_);

    txTail_ = new QSpinBox(this);
    txTail_->setObjectName(QStringLiteral("txTail"));
    txTail_->setRange(0, 1000);
    txTail_->setSuffix(QStringLiteral(" ms"));
    txTail_->setValue(settings.txTailMs);
    addRow(*form, QStringLiteral("TX-&Nachlauf (nach der letzten Pause):"), txTail_);

    level_ = new QDoubleSpinBox(this);
    level_->setObjectName(QStringLiteral("level"));
    level_->setRange(-60.0, 0.0);
    level_->setDecimals(1);
    level_->setSingleStep(0.5);
    level_->setSuffix(QStringLiteral(" dBFS"));
    level_->setValue(settings.levelDbfs);
    addRow(*form, QStringLiteral("P&egel (Spitze jedes Tons):"), level_);

    twist_ = new QDoubleSpinBox(this);
    twist_->setObjectName(QStringLiteral("twist"));
    twist_->setRange(-6.0, 6.0);
    twist_->setDecimals(1);
    twist_->setSingleStep(0.5);
    twist_->setSuffix(QStringLiteral(" dB"));
    twist_->setValue(settings.twistDb);
    addRow(*form, QStringLiteral("T&wist (hohe minus tiefe Tongruppe):"), twist_);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    probeButton_ =
        buttons->addButton(QStringLiteral("P&robe senden"), QDialogButtonBox::ActionRole);
    probeButton_->setObjectName(QStringLiteral("probeSenden"));
    probeButton_->setAccessibleName(QStringLiteral("Probe senden"));
    probeButton_->setAccessibleDescription(
        QStringLiteral("Tastet den Sender und spielt alle 16 DTMF-Tasten mit diesen "
                       "Einstellungen; Escape bricht ab"));
    // Without start the button stays disabled for the dialog's life: probeEnded, the only place
    // that enables it, is reached only through start's callback.
    probeButton_->setEnabled(bool(probe_.start));
    // Not auto-default, so focusing it does not turn Enter into a probe.
    probeButton_->setAutoDefault(false);
    if (!probe_.start) {
        // A greyed button says why it is greyed.
        probeButton_->setToolTip(kProbeOnlyFromPanel);
        probeButton_->setAccessibleDescription(kProbeOnlyFromPanel);
    }
    probeHint_ = new QLabel(this);
    probeHint_->setObjectName(QStringLiteral("probeHint"));
    probeHint_->setWordWrap(true);
    probeHint_->setVisible(bool(probe_.start));
    layout->addWidget(probeHint_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(probeButton_, &QPushButton::clicked, this, &StationDialog::startProbe);
    connect(keying_, &QComboBox::currentIndexChanged, this, &StationDialog::keyingChanged);
    // The hint is refreshed when invert, CAT model, CAT port, HID device or GPIO change; the
    // keying box refreshes it through keyingChanged.
    connect(invert_, &QCheckBox::toggled, this, &StationDialog::showProbeHint);
    connect(catModel_, &QComboBox::currentIndexChanged, this, &StationDialog::showProbeHint);
    connect(catPort_, &QComboBox::currentTextChanged, this, &StationDialog::showProbeHint);
    connect(hidraw_, &QComboBox::currentTextChanged, this, &StationDialog::showProbeHint);
    connect(gpio_, &QSpinBox::valueChanged, this, &StationDialog::showProbeHint);
    // The keying box was set before its signal was connected, so this call sets the enabled fields
    // and the first hint for the stored keying.
    keyingChanged();
}

void StationDialog::showProbeHint() {
    if (!probe_.start)
        return;
    // A missing callback counts as no port and PTT not ticked, and no device path is looked up for
    // an empty port.
    const QString port = probe_.portName ? probe_.portName() : QString();
    probeHint_->setText(probeHint(settings(), probe_.pttTicked && probe_.pttTicked(), port,
                                  port.isEmpty() ? QString() : comDevicePath(port)));
}

StationDialog::~StationDialog() {
    // A probe still running when the dialog is destroyed is asked to stop, so the transmitter is
    // released.
    stopProbe();
}

StationSettings StationDialog::settings() const {
    // Copying initial_ is what supplies the sound output and its description while the box is
    // empty; every other field comes from its control below.
    StationSettings settings = initial_;
    // The list is filled when the dialog is first shown; until then the output is the one given.
    if (soundOutput_->count() > 0) {
        // The item data holds the output's name, while the text may carry the marker "nicht
        // angeschlossen"; the description sits under kDescriptionRole.
        settings.soundOutput = soundOutput_->currentData().toString();
        settings.soundOutputDescription = soundOutput_->currentData(kDescriptionRole).toString();
    }
    settings.keying = Keying(keying_->currentData().toInt());
    settings.invert = invert_->isChecked();
    settings.catModel = catModel_->currentData().toInt();
    settings.catPort = catPort_->currentText().trimmed();
    settings.catSpeed = catSpeed_->currentData().toInt();
    settings.hidraw = hidraw_->currentText().trimmed();
    settings.gpio = gpio_->value();
    settings.txDelayMs = txDelay_->value();
    settings.txTailMs = txTail_->value();
    settings.levelDbfs = level_->value();
    settings.twistDb = twist_->value();
    return settings;
}

void StationDialog::showEvent(QShowEvent *event) {
    readLists();
    QDialog::showEvent(event);
}

// The outputs and devices plugged in now; a choice that is not among them stays chosen.
void StationDialog::readLists() {
    // A filled box means the dialog was shown before: the operator's current pick, not the initial
    // setting, is what the fresh read must keep.
    const bool shownBefore = soundOutput_->count() > 0;
    const QString chosen =
        shownBefore ? soundOutput_->currentData().toString() : initial_.soundOutput;
    const QString description = shownBefore ? soundOutput_->currentData(kDescriptionRole).toString()
                                            : initial_.soundOutputDescription;
    // clear() drops the current pick, which is why name and description are taken first.
    soundOutput_->clear();
    // soundOutputChoices puts a chosen output that is not present behind the present ones, so the
    // loop meets the chosen name and selects it.
    for (const SoundOutputChoice &choice :
         soundOutputChoices(devices_.soundOutputs(), chosen, description)) {
        soundOutput_->addItem(choice.text, choice.name);
        // Keeping the description beside the name lets settings() store it, so the output can
        // still be shown by its description once it is gone.
        soundOutput_->setItemData(soundOutput_->count() - 1, choice.description, kDescriptionRole);
        if (choice.name == chosen)
            soundOutput_->setCurrentIndex(soundOutput_->count() - 1);
    }
    fillNames(*catPort_, devices_.serialPorts(), &SerialPortEntry::path,
              &SerialPortEntry::description);
    fillNames(*hidraw_, devices_.hidraw(), &HidrawEntry::path, &HidrawEntry::description);
}

void StationDialog::keyingChanged() {
    // Invert only for RTS and DTR, the three CAT fields only for CAT, HID device and GPIO only for
    // CM108: the same grouping keyingEntry uses for the file.
    const Keying keying = Keying(keying_->currentData().toInt());
    invert_->setEnabled(keying == Keying::Rts || keying == Keying::Dtr);
    for (QWidget *cat : {static_cast<QWidget *>(catModel_), static_cast<QWidget *>(catPort_),
                         static_cast<QWidget *>(catSpeed_)})
        cat->setEnabled(keying == Keying::Cat);
    hidraw_->setEnabled(keying == Keying::Cm108);
    gpio_->setEnabled(keying == Keying::Cm108);
    showProbeHint();
}

void StationDialog::startProbe() {
    if (probing_ || !probe_.start)
        return;
    probing_ = true;
    probeButton_->setEnabled(false);
    probeButton_->setText(QStringLiteral("Probe läuft (Escape bricht ab)"));
    // The dialog may be gone by the time the probe ends.
    probe_.start(settings(), [dialog = QPointer<StationDialog>(this)] {
        if (dialog)
            dialog->probeEnded();
    });
}

void StationDialog::probeEnded() {
    // Reached only through the ended callback; it restores the label with its Alt key and enables
    // the button again.
    probing_ = false;
    probeButton_->setText(QStringLiteral("P&robe senden"));
    probeButton_->setEnabled(true);
}

void StationDialog::stopProbe() {
    // stop only asks the probe to end: probing_ stays true until the ended callback reaches
    // probeEnded, and nothing happens when no probe runs or no stop is given.
    if (probing_ && probe_.stop)
        probe_.stop();
}

void StationDialog::keyPressEvent(QKeyEvent *event) {
    // Escape during a probe is consumed here so QDialog does not reject and close; without a probe
    // it goes to QDialog as usual.
    if (event->key() == Qt::Key_Escape && probing_) {
        stopProbe();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StationDialog::done(int result) {
    // accept and reject both end in done(), Escape without a probe included, so every way of
    // closing stops a running probe first.
    stopProbe();
    QDialog::done(result);
}

StationSettingsSettled &StationSettingsSettled::instance() {
    // A function-local static: one object for the whole program, made on first call, so every
    // listener connects to the same sender.
    static StationSettingsSettled settled;
    return settled;
}

void editStationSettings(QWidget *parent, Prompts &prompts, const StationProbe &probe) {
    StationDialog dialog(loadStationSettings(), probe, parent);
    // Only OK stores; a Failure from storeStationSettings is reported through the trap with the
    // module's prefix.
    if (dialog.exec() == QDialog::Accepted) {
        ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul Sender und Ton "));
        trap.step([&] { storeStationSettings(dialog.settings()); });
    }
    // The settings are read back from the file rather than taken from the dialog, so after Cancel
    // or a failed store the listeners get what is actually stored.
    emit StationSettingsSettled::instance().settled(loadStationSettings());
}

} // namespace tarvik
