// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The remote-control panel's window.

#include "panel/access_code_file.h"
#include "panel/button_labels.h"
#include "panel/command_catalogue.h"
#include "player/player.h"
#include "station/station_dialog.h"

#include <QList>
#include <QPair>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace tarvik {

class CaptionButton;
class Prompts;

// The remote-control panel `Form1`: the six function groups with their command buttons, the
// access codes, the start character, the sequence display, the player settings and the row of
// buttons below. Its controls are found by their object names.
class PanelWindow : public QWidget, public PlayerControls {
  public:
    using CommandHandler = std::function<void(const QString &commandCode, const QString &caption)>;
    using Action = std::function<void()>;

    explicit PanelWindow(Prompts &prompts, QWidget *parent = nullptr);

    // Left click of a catalogue button: the button's command code and its caption as shown.
    void setCommandHandler(CommandHandler handler) { commandHandler_ = std::move(handler); }
    // Click of `parameter`: shows the parameter window.
    void setParameterOpener(Action opener) { parameterOpener_ = std::move(opener); }
    // Click of `Command62`: takes the codes from a parameter file.
    void setCodeImporter(Action importer) { codeImporter_ = std::move(importer); }
    // Escape, closing the panel and "Programm beenden": stops a running sequence first.
    void setSequenceStopper(Action stopper) { sequenceStopper_ = std::move(stopper); }
    // How "Probe senden" of the dialog "Sender und Ton" plays through this panel's player.
    void setStationProbe(StationProbe probe) { stationProbe_ = std::move(probe); }

    // While commands play or wait their turn, the code import and the settings the player
    // reads are disabled; afterwards each is as it was before. The command buttons stay
    // enabled: a click then waits its turn.
    void setSequenceRunning(bool running);
    bool sequenceRunning() const { return sequenceRunning_; }
    // The line in the menu bar's corner, outside the drawn area, that names the commands
    // waiting their turn (`wartet`), cut short with "…" where it would crowd the menus; empty:
    // nothing waits, and the line is hidden.
    void setWaitingLine(const QString &text);

    // The menu bar above the drawn area; features add their menus to it.
    QMenuBar *menuBar() const { return menuBar_; }

    // Where the panel keeps its access-code and button-label files: the working directory at
    // the moment of access, unless a folder of its own is set (the folder of the repeater in
    // use).
    void setFilesFolder(const QString &folder) { filesFolder_ = folder; }
    QString filesFolder() const;
    // The title names the repeater the panel works for after its own caption; empty: none.
    void setRepeaterName(const QString &name);
    // While the transmitter may still be keyed (a release not confirmed), the title says so.
    void setTransmitterWarning(bool mayBeKeyed);

    // What the start-up gives to the controls. A value a control does not take throws
    // Failure(380) and the control keeps its value; boxes keep only what their maximum length
    // allows.
    void setStartCharacter(const QString &text);
    void setAccessCode(int group, const QString &text); // group 1 to 6
    void setHighspeedValue(int value);                  // 0, 1 or 2 (greyed)
    void setPauseValue(int value);                      // 1 to 10
    void setPttValue(int value);                        // 0, 1 or 2 (greyed)
    void setPortText(const QString &text);
    void setOutputCaption(int order, const QString &caption); // order 0 to 5
    // All of the above but the captions at once; throws like them.
    void applySettings(const AccessCodeSettings &settings);

    AccessCodeSettings accessCodeSettings() const;
    OutputCaptions outputCaptions() const;

    // "Code abspeichern": writes the access-code file into the files folder.
    void saveAccessCodes();
    // Writes the button-label file from the six current output captions.
    void button_speichern();

    // PlayerControls
    bool pttTicked() const override;
    QString portText() const override;
    bool highspeedTicked() const override;
    int pauseValue() const override;
    PanelEntries entries() const;
    QString sendText() const override;
    void setSendText(const QString &text) override;
    void repaint() override;

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void buildTopLine();
    void buildFunctionGroups();
    void buildCodeBoxes();
    void buildSettingsLine();
    void buildButtonLine();

    void relabel(QPushButton *button);
    void toggleCodeVisibility();
    void showTitle();

    Prompts &prompts_;
    QMenuBar *menuBar_ = nullptr;
    // Holds every control at its drawn place, below the menu bar.
    QWidget *drawnArea_ = nullptr;
    CommandHandler commandHandler_;
    Action parameterOpener_;
    Action codeImporter_;
    QString filesFolder_;
    QString repeaterName_;
    bool transmitterWarning_ = false;
    Action sequenceStopper_;
    StationProbe stationProbe_;

    std::array<QLineEdit *, 6> codeBoxes_{};
    std::array<CaptionButton *, 6> outputButtons_{};
    QLineEdit *startBox_ = nullptr;
    QLineEdit *sendBox_ = nullptr;
    QCheckBox *highspeed_ = nullptr;
    QScrollBar *pause_ = nullptr;
    QCheckBox *ptt_ = nullptr;
    QComboBox *port_ = nullptr;
    QPushButton *hideButton_ = nullptr;
    QLabel *waitingLine_ = nullptr;
    bool sequenceRunning_ = false;
    QList<QWidget *> heldDuringSequence_;
    QList<QPair<QWidget *, bool>> enabledBeforeSequence_;
};

} // namespace tarvik
