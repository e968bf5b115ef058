// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialog "Sender und Ton": the station's settings, and "Probe senden".

#include "platform/hamlib_models.h"
#include "platform/hidraw_list.h"
#include "platform/serial_port_list.h"
#include "platform/sound_outputs.h"
#include "station/station_settings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tarvik {

class Prompts;

// All 16 DTMF keys, as "Probe senden" plays them.
inline const QString kProbeKeys = QStringLiteral("123A456B789C*0#D");

// How "Probe senden" reaches the transmitter: start keys with the given settings and plays
// kProbeKeys, and calls `ended` once the probe is over, however it ended; stop ends a running
// probe at once, the transmitter released. Without start the button is disabled, its tooltip
// saying why. pttTicked and portName tell what the probe keys (the panel's PTT and its port,
// "COM1" or "COM2"), shown in the dialog (probeHint).
struct StationProbe {
    std::function<void(const StationSettings &, std::function<void()> ended)> start;
    std::function<void()> stop;
    std::function<bool()> pttTicked;
    std::function<QString()> portName;
};

// Where the dialog's lists come from; each is read afresh whenever the dialog is shown.
struct StationDevices {
    std::function<QList<SoundOutputEntry>()> soundOutputs = [] { return availableSoundOutputs(); };
    std::function<QList<SerialPortEntry>()> serialPorts = [] { return availableSerialPorts(); };
    std::function<QList<HidrawEntry>()> hidraw = [] { return availableHidrawDevices(); };
    std::function<QList<RigModelEntry>()> rigModels = [] { return hamlibRigModels(); };
};

// "Sender und Ton": the station's sound output, keying, delays and tone level. Every control
// carries its name for screen readers and is reached by Tab and by its label's Alt key; the
// fields of a keying method are enabled only while it is chosen. Escape during a probe stops
// the probe and leaves the dialog open; closing the dialog stops a running probe too.
class StationDialog : public QDialog {
  public:
    StationDialog(const StationSettings &settings, StationProbe probe, QWidget *parent = nullptr,
                  StationDevices devices = {});
    ~StationDialog() override;

    // The settings as the controls show them now.
    StationSettings settings() const;
    bool isProbing() const { return probing_; }

    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void readLists();
    void keyingChanged();
    void showProbeHint();
    void startProbe();
    void probeEnded();
    void stopProbe();

    StationSettings initial_;
    StationProbe probe_;
    StationDevices devices_;
    bool probing_ = false;
    QComboBox *soundOutput_ = nullptr;
    QComboBox *keying_ = nullptr;
    QCheckBox *invert_ = nullptr;
    QComboBox *catModel_ = nullptr;
    QComboBox *catPort_ = nullptr;
    QComboBox *catSpeed_ = nullptr;
    QComboBox *hidraw_ = nullptr;
    QSpinBox *gpio_ = nullptr;
    QSpinBox *txDelay_ = nullptr;
    QSpinBox *txTail_ = nullptr;
    QDoubleSpinBox *level_ = nullptr;
    QDoubleSpinBox *twist_ = nullptr;
    QPushButton *probeButton_ = nullptr;
    QLabel *probeHint_ = nullptr;
};

// Tells what keeps an output of the station ready (the panel's sound output) that the dialog
// has closed: settled() carries the settings as stored then, whether OK changed them or not.
class StationSettingsSettled : public QObject {
    Q_OBJECT
  public:
    static StationSettingsSettled &instance();

  signals:
    void settled(const tarvik::StationSettings &settings);
};

// Shows the dialog with the stored settings and stores what the operator confirms with OK; a
// failure to store is reported ("Fehler im Modul Sender und Ton " and the number). Then
// StationSettingsSettled tells the settings as stored.
void editStationSettings(QWidget *parent, Prompts &prompts, const StationProbe &probe);

} // namespace tarvik
