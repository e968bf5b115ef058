// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/panel_window.h"

#include "common/blanks.h"
#include "common/error_trap.h"
#include "help/about_text.h"
#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "menus/window_menu_bar.h"
#include "panel/caption_button.h"
#include "panel/command_catalogue.h"
#include "panel/panel_accessibility.h"
#include "panel/panel_values.h"
#include "parameters/parameter_history.h"
#include "platform/prompts.h"
#include "repeaters/repeater_title.h"
#include "repeaters/repeaters.h"
#include "station/com_port_choice.h"
#include "station/com_ports.h"
#include "widgets/key_filter.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>

namespace tarvik {
namespace {

// The panel's own caption; showTitle builds every later title from this text, so the repeater name
// and the transmitter warning are added to it afresh each time and never to each other.
const QString kCaption = QStringLiteral("DTMF-Steuerprogramm für Tarvik V1.6c   Version 0.2");
// Where operators send their wishes for changes.
const QString kContactAddress = QStringLiteral("tarvik16@example.org");
const QString kRelabelPrompt = QStringLiteral("Geben Sie die neuen Text für diesen Button ein");
// The hide button's caption doubles as its state: while it reads this text the codes are visible,
// and toggleCodeVisibility compares against it to decide which way to switch.
const QString kHideCodes = QStringLiteral("Code ausblenden");
const QString kShowCodes = QStringLiteral("Code einblenden");

// The design's client area ends 30 twips above the bottom of its own button line; the window
// holds the whole line.
constexpr int kClientWidth = 11535;
constexpr int kClientHeight = 7800 + 495;

// Six frames 1920 twips apart and 1935 wide overlap each neighbour by 15 twips; the last ends at 5
// × 1920 + 1935 = 11535, the client width.
constexpr int kFrameTop = 240;
constexpr int kFrameWidth = 1935;
constexpr int kFrameHeight = 6735;
constexpr int kFrameSpacing = 1920;

// The panel was drawn with "MS Sans Serif"; where it is missing, the system's sans-serif,
// semi-condensed so that the captions fit the places drawn for the narrower original.
QFont panelFont(qreal pointSize, bool bold = false) {
    const QString original = QStringLiteral("MS Sans Serif");
    QFont font(original);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    // QFontInfo reports the family actually resolved, so a differing name means the original was
    // replaced, and only then are the captions narrowed.
    if (QFontInfo(font).family() != original)
        font.setStretch(QFont::SemiCondensed);
    return font;
}

// A check box whose values are 0 (not ticked), 1 (ticked) and 2 (greyed). Only the program
// greys it; a click ticks a box that is not ticked and clears a ticked one.
class ValueCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    // Switches only between ticked and not ticked: a greyed box is not Checked, so a click ticks
    // it, and no click ever makes a box greyed again.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// The inverse of setCheckBoxValue, giving the 0/1/2 values the access-code settings store; an
// unchecked box falls through to 0.
int checkBoxValue(const QCheckBox *box) {
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void setCheckBoxValue(QCheckBox *box, int value) {
    // Indexed by value: 0 unchecked, 1 checked, 2 greyed. The check below throws Failure for
    // anything outside 0 to 2 before the table is read, so on a bad value the box keeps its state.
    static constexpr Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    checkCheckBoxValue(box->objectName(), value);
    box->setCheckState(states[value]);
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place,
                 Qt::Alignment horizontal = Qt::AlignLeft) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QLineEdit *addTextBox(QWidget *parent, const QString &name, const QRect &place) {
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

} // namespace

// Every build step places its controls on drawnArea_, so the menu frame comes first; the about
// text is computed by a lambda, so it names the folders as they are when it is asked for, not at
// construction.
PanelWindow::PanelWindow(Prompts &prompts, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      prompts_(prompts) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setFont(panelFont(8));
    setHelpChapter(*this, help::Panel);
    // The area under the menu bar is sized from the design's client size in twips, so all the
    // twips coordinates below land where they were drawn.
    const MenuFrame frame =
        addMenuBarAbove(*this, QStringLiteral("panelMenuBar"),
                        QSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight)));
    menuBar_ = frame.menuBar;
    drawnArea_ = frame.drawnArea;
    addSettingsMenu(*menuBar_, *this, prompts_, &stationProbe_);
    addHelpMenu(*menuBar_, prompts_, [this] {
        return aboutText(filesFolder(), historyFolder(), configurationFile(), repeatersFile());
    });

    // Created in this order so that boxes reaching over the frames' edges are drawn on top.
    buildTopLine();
    buildFunctionGroups();
    buildCodeBoxes();
    buildSettingsLine();
    buildButtonLine();
    makePanelAccessible(*this);
    // In the menu bar's corner the line costs the drawn panel no room.
    waitingLine_ = new QLabel(menuBar_);
    waitingLine_->setObjectName(QStringLiteral("wartet"));
    menuBar_->setCornerWidget(waitingLine_, Qt::TopRightCorner);
    waitingLine_->hide();
    // buildButtonLine has already added the code import button; these and the six code boxes
    // complete what setSequenceRunning disables. The command buttons are left out, so a click
    // during a sequence waits its turn.
    heldDuringSequence_ += {startBox_, highspeed_, pause_, ptt_, port_};
    for (QLineEdit *box : codeBoxes_)
        heldDuringSequence_.append(box);
}

void PanelWindow::buildTopLine() {
    addLabel(drawnArea_, QStringLiteral("Label3"), QStringLiteral("Testersion von QR5MX 20.02.06"),
             twipsRect(480, 0, 4095, 375));
    QLabel *contact = addLabel(drawnArea_, QStringLiteral("Label5"),
                               QStringLiteral("Änderungswünsche bitte an ") + kContactAddress,
                               twipsRect(4680, 0, 6255, 375), Qt::AlignRight);
    QPalette red = contact->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    contact->setPalette(red);
}

void PanelWindow::buildFunctionGroups() {
    // Filled by group number so that each button can find its frame; at() throws std::out_of_range
    // for a group number outside 1 to 6.
    std::array<QGroupBox *, 6> frames{};
    for (const FunctionGroup &group : functionGroups()) {
        auto *frame = new QGroupBox(group.caption, drawnArea_);
        frame->setObjectName(group.frameName);
        frame->setToolTip(group.tooltip);
        frame->setGeometry(
            twipsRect(kFrameSpacing * (group.number - 1), kFrameTop, kFrameWidth, kFrameHeight));
        QPalette colour = frame->palette();
        colour.setColor(QPalette::Window, group.colour);
        frame->setPalette(colour);
        frame->setAutoFillBackground(true);
        frames.at(group.number - 1) = frame;
    }

    for (const CatalogueCommand &command : catalogueCommands()) {
        QGroupBox *frame = frames.at(command.group - 1);
        auto *button = new CaptionButton(command.caption, frame);
        button->setObjectName(command.buttonName);
        button->setToolTip(command.tooltip);
        // Command19 alone is 480 twips tall; every other catalogue button is 495.
        const int height = command.buttonName == QLatin1String("Command19") ? 480 : 495;
        // The place is computed in drawn-area twips and then shifted by the frame's position,
        // because the button is the frame's child. Example: group 2, row 3 gives 1920 + 240 = 2160
        // and 600 + 2 × 480 = 1560 twips, which is 240 twips inside the frame's left edge.
        const QRect place = twipsRect(kFrameSpacing * (command.group - 1) + 240,
                                      600 + 480 * (command.row - 1), 1455, height);
        button->setGeometry(place.translated(-frame->pos()));
        const QString code = command.code;
        // The command code is captured by value, but the caption is read at click time, so a
        // renamed output button hands the handler its new text; with no handler set, a click does
        // nothing.
        connect(button, &QPushButton::clicked, this, [this, code, button] {
            if (commandHandler_)
                commandHandler_(code, button->text());
        });
        // Only group 1's buttons are output buttons: rows 1 to 6 become indices 0 to 5 for
        // setOutputCaption and outputCaptions, and only these can be renamed by a right press.
        if (command.group == 1) {
            outputButtons_.at(command.row - 1) = button;
            connect(button, &CaptionButton::rightPressed, this,
                    [this, button] { relabel(button); });
        }
    }
}

void PanelWindow::buildCodeBoxes() {
    for (const FunctionGroup &group : functionGroups()) {
        QLineEdit *box =
            addTextBox(drawnArea_, group.codeBoxName,
                       twipsRect(kFrameSpacing * (group.number - 1) + 360, 6960, 1095, 375));
        // QLineEdit cuts any longer text to this length, including text set by the start-up:
        // "12345" shows as "1234".
        box->setMaxLength(kAccessCodeLength);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(panelFont(12, true));
        box->setToolTip(QStringLiteral("Code für die Funktionsgruppe %1").arg(group.number));
        DtmfKeyFilter::install(box);
        codeBoxes_.at(group.number - 1) = box;
    }
}

void PanelWindow::buildSettingsLine() {
    addLabel(drawnArea_, QStringLiteral("dtmfstartzeichen"), QStringLiteral("DTMF-Startzeichen"),
             twipsRect(0, 7440, 1575, 375), Qt::AlignRight);

    startBox_ =
        addTextBox(drawnArea_, QStringLiteral("dtmf_start"), twipsRect(1560, 7320, 315, 375));
    // A single character; a longer start value keeps only its first.
    startBox_->setMaxLength(kStartCharacterLength);
    startBox_->setFont(panelFont(13.5, true));
    startBox_->setToolTip(QStringLiteral("Hier bitte das DTMF-Startzeichen eingeben"));
    DtmfKeyFilter::install(startBox_);

    addLabel(drawnArea_, QStringLiteral("Label4"), QStringLiteral("SendeCode"),
             twipsRect(1920, 7320, 975, 375), Qt::AlignRight);

    sendBox_ = addTextBox(drawnArea_, QStringLiteral("codesend"), twipsRect(3000, 7320, 1335, 375));
    sendBox_->setFont(panelFont(12));
    sendBox_->setToolTip(QStringLiteral("Dieser code wird gesendet"));
    QPalette green = sendBox_->palette();
    green.setColor(QPalette::Base, QColor(128, 255, 128));
    sendBox_->setPalette(green);

    highspeed_ = new ValueCheckBox(QStringLiteral("Highspeed-DTMF"), drawnArea_);
    highspeed_->setObjectName(QStringLiteral("Highspeed"));
    highspeed_->setGeometry(twipsRect(4320, 7440, 1695, 255));
    highspeed_->setToolTip(
        QStringLiteral("Wenn angeklickt, DTMF-Töne mit 100ms-Länge werden gesendet"));

    const QString pauseTip = QStringLiteral("Pausenlänge zwischen den DTMF-Tönen");
    addLabel(drawnArea_, QStringLiteral("Label2"), QStringLiteral("Pausenlänge kurz"),
             twipsRect(5880, 7440, 1455, 255), Qt::AlignRight)
        ->setToolTip(pauseTip);

    pause_ = new QScrollBar(Qt::Horizontal, drawnArea_);
    pause_->setObjectName(QStringLiteral("pause"));
    pause_->setGeometry(twipsRect(7440, 7440, 1815, 255));
    // The range matches checkPauseValue; single and page steps of 1 mean a click on an arrow or on
    // the trough moves the pause by exactly one step.
    pause_->setRange(kPauseMinimum, kPauseMaximum);
    pause_->setSingleStep(1);
    pause_->setPageStep(1);
    // The pause stays at its shortest until the start-up applies the saved value.
    pause_->setValue(1);

    addLabel(drawnArea_, QStringLiteral("Label6"), QStringLiteral("lang"),
             twipsRect(9360, 7440, 615, 255))
        ->setToolTip(pauseTip);

    ptt_ = new ValueCheckBox(QStringLiteral("PTT"), drawnArea_);
    ptt_->setObjectName(QStringLiteral("PTT"));
    ptt_->setGeometry(twipsRect(9840, 7440, 735, 255));

    port_ = new QComboBox(drawnArea_);
    port_->setObjectName(QStringLiteral("Rs232"));
    // Editable so that any port name can be typed; COM1 is shown until the start-up sets the saved
    // port.
    port_->setEditable(true);
    // What is typed is the port to use, not a further entry of the list.
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
    port_->setEditText(QStringLiteral("COM1"));
    port_->setGeometry(twipsRect(10560, 7440, 855, 315));
    attachComPortChoice(port_, prompts_);
}

void PanelWindow::buildButtonLine() {
    const auto addButton = [this](const QString &name, const QString &caption,
                                  const QString &tooltip, int left, int width) {
        auto *button = new CaptionButton(caption, drawnArea_);
        button->setObjectName(name);
        button->setToolTip(tooltip);
        button->setGeometry(twipsRect(left, 7800, width, 495));
        return button;
    };

    QPushButton *import =
        addButton(QStringLiteral("Command62"), QStringLiteral("Code aus Parameterdatei laden"),
                  QStringLiteral("Lädt den Code aus der QZ7xxx.txt-Datei"), 120, 1935);
    // Disabled with the player settings while a sequence runs, so codes cannot change under a
    // running sequence.
    heldDuringSequence_.append(import);
    connect(import, &QPushButton::clicked, this, [this] {
        if (codeImporter_)
            codeImporter_();
    });

    QPushButton *parameter = addButton(QStringLiteral("parameter"),
                                       QStringLiteral("Parameterabfrage/Eingabe"), {}, 2760, 2535);
    connect(parameter, &QPushButton::clicked, this, [this] {
        if (parameterOpener_)
            parameterOpener_();
    });

    // Starts with the hide caption because the codes are visible at start.
    hideButton_ = addButton(QStringLiteral("Code_ausblenden"), kHideCodes, {}, 5880, 1935);
    connect(hideButton_, &QPushButton::clicked, this, &PanelWindow::toggleCodeVisibility);

    QPushButton *save = addButton(
        QStringLiteral("Command56"), QStringLiteral("Code abspeichern"),
        QStringLiteral("Speichert den Code für die einzelnen Funktionsgruppen ab"), 8880, 1215);
    connect(save, &QPushButton::clicked, this, &PanelWindow::saveAccessCodes);

    QPushButton *quit = addButton(QStringLiteral("Command25"), QStringLiteral("Programm beenden"),
                                  QStringLiteral("Programm beenden."), 10320, 1215);
    // Ends the program at once: windows are asked to close, but one that refuses does not keep
    // the program alive (QCoreApplication::quit would let it).
    connect(quit, &QPushButton::clicked, this, [this] {
        // The stopper runs before any window is asked to close; the panel's closeEvent then calls
        // it a second time.
        if (sequenceStopper_)
            sequenceStopper_();
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
}

// A repeated value returns at once; a second "true" would otherwise record every control as
// already disabled, and the end of the sequence would leave them all disabled.
void PanelWindow::setSequenceRunning(bool running) {
    if (running == sequenceRunning_)
        return;
    sequenceRunning_ = running;
    if (running) {
        // Each control's own enabled state is saved before it is disabled, so a control that was
        // disabled for another reason stays disabled afterwards.
        for (QWidget *widget : std::as_const(heldDuringSequence_)) {
            enabledBeforeSequence_.append({widget, widget->isEnabled()});
            widget->setEnabled(false);
        }
        return;
    }
    for (const auto &[widget, enabled] : std::as_const(enabledBeforeSequence_))
        widget->setEnabled(enabled);
    // Cleared so that the next sequence records afresh.
    enabledBeforeSequence_.clear();
}

void PanelWindow::setWaitingLine(const QString &text) {
    // At most half the panel's width, so that the menus keep their place; the whole text is in
    // the tooltip and what a screen reader reads.
    const int room = drawnArea_->width() / 2;
    waitingLine_->setAccessibleName(text);
    waitingLine_->setToolTip(text);
    // The menu bar lays out its corner anew only when the corner is shown or hidden.
    waitingLine_->hide();
    waitingLine_->setText(waitingLine_->fontMetrics().elidedText(text, Qt::ElideRight, room));
    // Empty text hides the line, so an empty queue takes no room in the corner.
    waitingLine_->setVisible(!text.isEmpty());
}

void PanelWindow::keyPressEvent(QKeyEvent *event) {
    // Escape is consumed only when a stopper is set; otherwise the key goes to QWidget as usual.
    if (event->key() == Qt::Key_Escape && sequenceStopper_) {
        sequenceStopper_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PanelWindow::closeEvent(QCloseEvent *event) {
    // A running sequence is stopped before the base class accepts the close.
    if (sequenceStopper_)
        sequenceStopper_();
    QWidget::closeEvent(event);
}

void PanelWindow::setRepeaterName(const QString &name) {
    repeaterName_ = name;
    showTitle();
}

void PanelWindow::setTransmitterWarning(bool mayBeKeyed) {
    transmitterWarning_ = mayBeKeyed;
    showTitle();
}

void PanelWindow::showTitle() {
    QString title = titleNamingRepeater(kCaption, repeaterName_);
    // The warning follows whatever repeater title comes back, so clearing either setting rebuilds
    // the title from the caption alone.
    if (transmitterWarning_)
        title += QStringLiteral(" – SENDER MÖGLICHERWEISE NOCH AUF SENDEN");
    setWindowTitle(title);
}

QString PanelWindow::filesFolder() const {
    // An empty folder means the working directory at each call, so changing the working directory
    // moves where the files are read and written.
    return filesFolder_.isEmpty() ? QDir::currentPath() : filesFolder_;
}

void PanelWindow::setStartCharacter(const QString &text) {
    startBox_->setText(text);
}

void PanelWindow::setAccessCode(int group, const QString &text) {
    // Group 1 to 6; at() throws std::out_of_range for any other.
    codeBoxes_.at(group - 1)->setText(text);
}

void PanelWindow::setHighspeedValue(int value) {
    setCheckBoxValue(highspeed_, value);
}

void PanelWindow::setPauseValue(int value) {
    // Checked first because the scroll bar would clamp: 12 would quietly become 10. Instead
    // Failure(380) is thrown and the bar keeps its value.
    checkPauseValue(value);
    pause_->setValue(value);
}

void PanelWindow::setPttValue(int value) {
    setCheckBoxValue(ptt_, value);
}

// The controls are set in this order and the first throw stops the rest: a bad Highspeed value
// leaves pause, PTT and port as they were, while the start character and codes are already set.
void PanelWindow::applySettings(const AccessCodeSettings &settings) {
    setStartCharacter(settings.startCharacter);
    for (int group = 1; group <= 6; ++group)
        setAccessCode(group, settings.accessCodes.at(group - 1));
    setHighspeedValue(settings.highspeed);
    setPauseValue(settings.pause);
    setPttValue(settings.ptt);
    setPortText(settings.port);
}

void PanelWindow::setPortText(const QString &text) {
    port_->setEditText(text);
}

void PanelWindow::setOutputCaption(int order, const QString &caption) {
    // Order 0 to 5, the output button of that row; at() throws for any other.
    outputButtons_.at(order)->setText(caption);
}

AccessCodeSettings PanelWindow::accessCodeSettings() const {
    const PanelEntries texts = entries();
    AccessCodeSettings settings;
    settings.startCharacter = texts.startCharacter;
    settings.accessCodes = texts.accessCodes;
    // A greyed box is saved as 2, so writing and reading the file again keeps it greyed.
    settings.highspeed = checkBoxValue(highspeed_);
    settings.pause = pause_->value();
    settings.ptt = checkBoxValue(ptt_);
    // For an editable combo box this is the typed text, which need not be one of the listed ports.
    settings.port = port_->currentText();
    return settings;
}

OutputCaptions PanelWindow::outputCaptions() const {
    OutputCaptions captions;
    for (std::size_t i = 0; i < outputButtons_.size(); ++i)
        captions.at(i) = outputButtons_.at(i)->text();
    return captions;
}

void PanelWindow::saveAccessCodes() {
    ErrorTrap trap(prompts_, QStringLiteral("Fehler im Modul Code-Speichern"), false);
    // A failing write is reported through the trap instead of leaving this slot.
    trap.step([this] { writeAccessCodeFile(filesFolder(), accessCodeSettings()); });
}

void PanelWindow::button_speichern() {
    ErrorTrap trap(prompts_, QStringLiteral("Fehler im Modul button_speichern "));
    trap.step([this] { writeButtonLabelFile(filesFolder(), outputCaptions()); });
}

void PanelWindow::relabel(QPushButton *button) {
    // The current caption is offered as the default; an answer made only of blanks leaves the
    // caption as it was and writes nothing.
    const QString answer = prompts_.inputBox(kRelabelPrompt, kAppTitle, button->text());
    if (trimBlanks(answer).isEmpty())
        return;
    button->setText(answer);
    // Every accepted rename rewrites the button-label file with all six captions at once.
    button_speichern();
}

void PanelWindow::toggleCodeVisibility() {
    const bool hide = hideButton_->text() == kHideCodes;
    // Hiding covers the six code boxes, the start character and the send box together, and showing
    // brings back all of them.
    for (QLineEdit *box : codeBoxes_)
        box->setVisible(!hide);
    startBox_->setVisible(!hide);
    sendBox_->setVisible(!hide);
    hideButton_->setText(hide ? kShowCodes : kHideCodes);
}

bool PanelWindow::pttTicked() const {
    // Only a ticked box counts: a greyed PTT, value 2, reads as not ticked, and the player then
    // opens no port.
    return ptt_->checkState() == Qt::Checked;
}

QString PanelWindow::portText() const {
    return port_->currentText();
}

bool PanelWindow::highspeedTicked() const {
    // As with PTT, a greyed Highspeed box reads as not ticked.
    return highspeed_->checkState() == Qt::Checked;
}

int PanelWindow::pauseValue() const {
    return pause_->value();
}

PanelEntries PanelWindow::entries() const {
    PanelEntries entries;
    entries.startCharacter = startBox_->text();
    for (std::size_t i = 0; i < codeBoxes_.size(); ++i)
        entries.accessCodes.at(i) = codeBoxes_.at(i)->text();
    return entries;
}

QString PanelWindow::sendText() const {
    return sendBox_->text();
}

void PanelWindow::setSendText(const QString &text) {
    sendBox_->setText(text);
}

void PanelWindow::repaint() {
    // Paints at once instead of at the next event-loop turn, so each part of the sequence the
    // player puts into the send box is visible as soon as it is set.
    QWidget::repaint();
}

} // namespace tarvik
