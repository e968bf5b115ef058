// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_window.h"

#include "help/about_text.h"
#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "menus/window_menu_bar.h"
#include "parameters/controller_link.h"
#include "parameters/flag_bytes.h"
#include "parameters/focus_leave_guard.h"
#include "parameters/leave_checks.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_table.h"
#include "platform/failure.h"
#include "platform/prompts.h"
#include "platform/qt_serial_port.h"
#include "repeaters/repeater_title.h"
#include "repeaters/repeaters.h"
#include "station/com_port_choice.h"
#include "station/com_ports.h"
#include "widgets/combo_box_name.h"
#include "widgets/key_filter.h"
#include "widgets/spoken_text.h"
#include "widgets/twips.h"
#include "widgets/wrapping_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace tarvik {

// Where a box stands, in twips: its column, its row and its width; the unit label sits on the
// box's row unless it has a row of its own.
struct ParameterWindow::Place {
    QString name;
    int column;
    int top;
    int width = 735;
    int height = 285;
    // A value of -1 puts the unit label on the box's own row. PR's box stands at 2040 and its unit
    // label at 2160.
    int unitTop = -1;
};

namespace {

constexpr int kLeft = 0;
// Indexes into kLabelLeft, kBoxLeft and kUnitLeft, so only 0 and 1 are valid columns.
constexpr int kMiddle = 1;

// Per column: where its labels begin, where its boxes and its unit labels stand.
constexpr int kLabelLeft[] = {60, 3600};
// A label's width is derived from this: it ends kLabelGap before its box. The left column gives
// 2160 - 60 - 60 = 2040 twips, and the middle column gives 5280 - 60 - 3600 = 1620.
constexpr int kBoxLeft[] = {2160, 5280};
constexpr int kUnitLeft[] = {2880, 6000};
constexpr int kUnitWidth = 720;
constexpr int kLabelGap = 60;
constexpr int kUnitIndent = 3; // pixels between a box and its unit's text

const QColor kVersionColour(255, 128, 128);
const QString kCaption = u"Parametereingabe/Abfrage für Tarvik Version 1.6  20.02.06"_s;

// Without auto-fill, the palette's Window colour would not be painted behind the widget.
void fillBackground(QWidget *widget, QColor colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A box the program writes and the operator only reads: greyed and never focused, on its own
// colour, its text dimmed but still legible on it.
void makeDisplayOnly(QLineEdit *box, QColor colour) {
    // Being disabled takes the box out of focus and Tab. The grey set for disabled text keeps it
    // readable on the given base colour.
    box->setEnabled(false);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    box->setPalette(palette);
}

// Looks up by box name ("PA"), not by key. Version, PW, PP1 and schnittstelle give nullptr, which
// sends them down the constructor's other branches.
const Parameter *parameterOfBox(const QString &name) {
    for (const Parameter &parameter : parameterTable())
        if (parameter.box == name)
            return &parameter;
    return nullptr;
}

const OtherBox &otherBox(const QString &name) {
    for (const OtherBox &box : otherBoxes())
        if (box.name == name)
            return box;
    // A name that is in neither table aborts the construction with an internal Failure.
    throw Failure(error::Internal, name);
}

} // namespace

// The order matters. The flag check boxes must exist before the Tab order joins them to dateiname,
// and the controller link comes last, once every box it may use exists. A null linkPort gives a
// real serial port on comDevicePath.
ParameterWindow::ParameterWindow(Prompts &prompts, std::unique_ptr<SerialPort> linkPort)
    : prompts_(prompts), leaveGuard_(new FocusLeaveGuard(this)) {
    setObjectName(u"Form2"_s);
    setWindowTitle(kCaption);
    setHelpChapter(*this, help::Parameters);
    const MenuFrame frame = addMenuBarAbove(*this, u"parameterMenuBar"_s,
                                            QSize(twipsToPixels(10440), twipsToPixels(7740)));
    menuBar_ = frame.menuBar;
    drawnArea_ = frame.drawnArea;
    addSettingsMenu(*menuBar_, *this, prompts_);
    // Passed as a function, so the folder and file paths are taken when the text is asked for, not
    // while the window is built.
    addHelpMenu(*menuBar_, prompts_, [] {
        return aboutText({}, historyFolder(), configurationFile(), repeatersFile());
    });
    // The design's font is narrow; its longest captions need a condensed one here.
    QFont narrow = font();
    narrow.setPixelSize(11);
    narrow.setStretch(QFont::Condensed);
    // Set on the window before its children are made, so the labels and boxes created below take
    // this font.
    setFont(narrow);
    status_ = new QLabel(this);
    status_->setObjectName(u"statusLine"_s);
    status_->setMargin(3);
    // As high empty as with a text, so that the window keeps its size.
    status_->setMinimumHeight(status_->fontMetrics().height() + 2 * status_->margin());
    layout()->addWidget(status_);

    // Created column by column, top to bottom, which gives the order of Tab.
    const std::vector<Place> places{
        {u"PA"_s, kLeft, 240},
        {u"PB"_s, kLeft, 600},
        {u"PC"_s, kLeft, 960, 855},
        {u"PD"_s, kLeft, 1320},
        {u"PE"_s, kLeft, 1680},
        {u"PF"_s, kLeft, 2040},
        {u"PG"_s, kLeft, 2400},
        {u"PH"_s, kLeft, 2760},
        {u"PI"_s, kLeft, 3120},
        {u"PJ"_s, kLeft, 3480},
        {u"PK1"_s, kLeft, 3840},
        {u"PK2"_s, kLeft, 4200},
        {u"PK3"_s, kLeft, 4560},
        {u"PK4"_s, kLeft, 4920},
        {u"PK5"_s, kLeft, 5280},
        {u"PK6"_s, kLeft, 5640},
        {u"PM"_s, kMiddle, 240},
        {u"PN"_s, kMiddle, 600},
        {u"PO"_s, kMiddle, 960},
        {u"PQ"_s, kMiddle, 1320},
        {u"PP"_s, kMiddle, 1680},
        {u"PR"_s, kMiddle, 2040, 735, 285, 2160},
        {u"PT"_s, kMiddle, 2400, 1095},
        {u"PU"_s, kMiddle, 2760, 1095},
        {u"Version"_s, kMiddle, 3120, 1095},
        {u"PX"_s, kMiddle, 3480},
        {u"PY"_s, kMiddle, 3840},
        {u"PW"_s, kMiddle, 4200},
        {u"PP1"_s, kMiddle, 4560},
        {u"schnittstelle"_s, kMiddle, 5040, 975, 315},
    };
    // Three kinds of place are handled: parameter boxes, the port combo box, and the other line
    // boxes. receive and dateiname are not in the list and are added after the loop.
    for (const Place &place : places) {
        if (const Parameter *parameter = parameterOfBox(place.name)) {
            addParameterBox(*parameter, place);
            continue;
        }
        if (place.name == u"schnittstelle"_s) {
            addPortBox(place);
            continue;
        }
        const OtherBox &other = otherBox(place.name);
        // Other boxes have no unit label. Only Version is kept in controls_; PW and PP1 are
        // reachable only through their object names.
        QLineEdit *box = addLineBox(other.name, other.caption, {}, place);
        box->setText(other.defaultText);
        if (other.name == u"Version"_s) {
            makeDisplayOnly(box, kVersionColour);
            controls_.Version = box;
        }
    }
    addReceiveBox();
    addFileNameBox();
    addFlagFrames();
    addButtons();
    // Tab goes down the columns, the flag frames last, then to the file name below them.
    QWidget::setTabOrder(flagBoxes_[1][7], controls_.dateiname);
    link_ = new ControllerLink(*this, linkPort ? std::move(linkPort)
                                               : std::make_unique<QtSerialPort>(comDevicePath));
}

// boxes_ is keyed by the parameter key ("A"), not by the box name ("PA"). The leave-guard lambda
// holds a reference into the static parameter table, which outlives the window.
void ParameterWindow::addParameterBox(const Parameter &parameter, const Place &place) {
    QLineEdit *box = addLineBox(parameter.box, parameter.caption, parameter.unit, place);
    if (parameter.maxLength > 0)
        box->setMaxLength(parameter.maxLength);
    box->setText(parameter.defaultText);
    if (parameter.dtmfKeys)
        DtmfKeyFilter::install(box);
    boxes_.insert(parameter.key, box);
    switch (parameter.check) {
    case LeaveCheck::None:
        break;
    case LeaveCheck::Range:
    case LeaveCheck::GreaterThanF:
        leaveGuard_->guard(box, [this, &parameter] { return leaveCheck(parameter); });
        break;
    // The colour comes from the flag byte whose valueBox names this box, as PX and PY do. A
    // NotEditable box that no flag byte names is left editable.
    case LeaveCheck::NotEditable:
        for (const FlagByte &flagByte : flagBytes())
            if (flagByte.valueBox == parameter.box)
                makeDisplayOnly(box, QColor(flagByte.colour));
        break;
    }
}

QLineEdit *ParameterWindow::addLineBox(const QString &name, const QString &caption,
                                       const QString &unit, const Place &place) {
    QLabel *captionLabel = addLabel(caption, place);
    auto *box = new QLineEdit(drawnArea_);
    box->setObjectName(name);
    box->setGeometry(twipsRect(kBoxLeft[place.column], place.top, place.width, place.height));
    captionLabel->setBuddy(box);
    if (!unit.isEmpty()) {
        // The unit is given as a spoken description, so a screen reader tells it along with the
        // box.
        box->setAccessibleDescription(spokenUnit(unit));
        auto *label = new QLabel(unit, drawnArea_);
        label->setIndent(kUnitIndent);
        // The unit label uses unitTop when it is set, so PR's box stands at 2040 and its label at
        // 2160.
        label->setGeometry(twipsRect(kUnitLeft[place.column],
                                     place.unitTop < 0 ? place.top : place.unitTop, kUnitWidth,
                                     place.height));
    }
    return box;
}

QLabel *ParameterWindow::addLabel(const QString &caption, const Place &place) {
    const int left = kLabelLeft[place.column];
    auto *label = new QLabel(caption, drawnArea_);
    // Right-aligned, so every caption ends at the same gap before its box, whatever its length.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(
        twipsRect(left, place.top, kBoxLeft[place.column] - kLabelGap - left, place.height));
    return label;
}

void ParameterWindow::addPortBox(const Place &place) {
    const OtherBox &other = otherBox(place.name);
    QLabel *label = addLabel(other.caption, place);
    auto *box = new QComboBox(drawnArea_);
    box->setObjectName(other.name);
    box->setEditable(true);
    // Typed names are used as they are typed and are not added to the list, which keeps only COM1
    // and COM2.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems({u"COM1"_s, u"COM2"_s});
    box->setEditText(other.defaultText);
    box->setToolTip(other.tooltip);
    box->setGeometry(twipsRect(kBoxLeft[place.column], place.top, place.width, place.height));
    attachComPortChoice(box, prompts_);
    label->setBuddy(box);
    // Gives the combo box its caption as its name, which the buddy label alone does not give a
    // combo box.
    nameComboBox(*box, other.caption);
    controls_.schnittstelle = box;
}

void ParameterWindow::addReceiveBox() {
    auto *box = new QPlainTextEdit(drawnArea_);
    box->setObjectName(otherBox(u"receive"_s).name);
    box->setReadOnly(true);
    // The reply is read line by line with the cursor keys, as a screen reader needs it.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setAccessibleName(u"Antwort von Tarvik"_s);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setGeometry(twipsRect(3240, 5520, 3135, 975));
    controls_.receive = box;
}

void ParameterWindow::addFileNameBox() {
    const OtherBox &other = otherBox(u"dateiname"_s);
    auto *label = new QLabel(other.caption, drawnArea_);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
    // Its caption takes two lines, more than the box is high: centred on the box, it reaches
    // into the free room above and below.
    label->setGeometry(twipsRect(0, 6480, 1560 - kLabelGap, 615));
    auto *box = new QLineEdit(drawnArea_);
    box->setObjectName(other.name);
    box->setReadOnly(true);
    box->setText(other.defaultText);
    box->setToolTip(other.tooltip);
    // Both the box and the caption are centred at 6787.5 twips: 6600 + 375/2 for the box and 6480
    // + 615/2 for the label.
    box->setGeometry(twipsRect(1560, 6600, 8775, 375));
    label->setBuddy(box);
    controls_.dateiname = box;
}

void ParameterWindow::addFlagFrames() {
    const int frameTops[] = {120, 3360};
    for (const FlagByte &flagByte : flagBytes()) {
        // Byte numbers index frameTops, so only 1 and 2 are valid: byte 1 sits at 120 and byte 2
        // at 3360.
        const int frameTop = frameTops[flagByte.number - 1];
        auto *frame = new QGroupBox(flagByte.caption, drawnArea_);
        frame->setObjectName(flagByte.frame);
        frame->setGeometry(twipsRect(6720, frameTop, 3615, 3255));
        fillBackground(frame, QColor(flagByte.colour));
        for (int bit = 0; bit < 8; ++bit) {
            auto *box = new QCheckBox(flagByte.boxes[bit].caption, frame);
            box->setObjectName(flagByte.boxName(bit));
            // In the frame: the window's 6840 and 360 + 360 * bit less the frame's own place.
            box->setGeometry(twipsRect(6840 - 6720, 360 * (bit + 1) - 120, 3015, 375));
            // The default is set before the connection is made. So it calls no berechneflag while
            // the byte's later boxes, still null in flagBoxes_, do not exist yet.
            box->setChecked(flagByte.defaultChecked);
            connect(box, &QCheckBox::toggled, this,
                    [this, number = flagByte.number] { berechneflag(number); });
            flagBoxes_[flagByte.number - 1][bit] = box;
        }
    }
}

// Each design writes its button into buttons_ through a pointer to a member of Buttons. All the
// buttons share one row at 7200 twips, 495 high. Only Ende is connected here, and it closes the
// window.
void ParameterWindow::addButtons() {
    struct ButtonDesign {
        QPushButton *Buttons::*member;
        QString name;
        int left;
        int width;
        QString caption;
        QString tooltip;
    };
    const ButtonDesign designs[] = {
        {&Buttons::Datei_lesen, u"Datei_lesen"_s, 0, 1455, u"Parameter aus Datei lesen"_s,
         u"Die  Parameter werdenaus einer Datei eingelesen"_s},
        {&Buttons::Daten_aus_Tarvik, u"Daten_aus_Tarvik"_s, 1560, 1455,
         u"Parameter aus Tarvik lesen"_s,
         u"Die Parameter werden aus der Tarvik ausgelesen und angezeigt"_s},
        {&Buttons::Daten_in_Datei_speichern, u"Daten_in_Datei_speichern"_s, 3120, 1455,
         u"Parameter in Datei speichern"_s,
         u"Die angezeigten Parameter werden in einer Datei gespiechert"_s},
        {&Buttons::Daten_in_Tarvik_speichern, u"Daten_in_Tarvik_speichern"_s, 4680, 1695,
         u"Parameter nach Tarvik senden"_s, u"Alle Parameter werden an Tarvik gesendet"_s},
        {&Buttons::Command5, u"Command5"_s, 6480, 855, u"Versions- abfrage"_s,
         u"Der Softwarestand von Tarvik wird abgefragt"_s},
        {&Buttons::Command7, u"Command7"_s, 7440, 1695, u"Daten in Tarvik speichern"_s,
         u"Es wird das L und S-Kommando an Tarvik gesendet"_s},
        {&Buttons::Command8, u"Command8"_s, 9240, 855, u"Ende"_s, u"Fenster wird geschlossen"_s},
    };
    for (const ButtonDesign &design : designs) {
        auto *button = new WrappingButton(design.caption, drawnArea_);
        button->setObjectName(design.name);
        button->setToolTip(design.tooltip);
        button->setGeometry(twipsRect(design.left, 7200, design.width, 495));
        buttons_.*design.member = button;
    }
    connect(buttons_.Command8, &QPushButton::clicked, this, &QWidget::close);
}

// Returns true when the operator may leave the box. A failure is shown as a critical prompt and
// keeps the focus in the box. F's text is passed so that the GreaterThanF check can compare with
// it.
bool ParameterWindow::leaveCheck(const Parameter &parameter) {
    const std::optional<QString> failure =
        leaveCheckFailure(parameter, text(parameter.key), text(u"F"_s));
    if (failure)
        prompts_.critical(*failure);
    return !failure;
}

void ParameterWindow::setRepeaterName(const QString &name) {
    setWindowTitle(titleNamingRepeater(kCaption, name));
}

void ParameterWindow::setStatus(const QString &text) {
    status_->setText(text);
    // The accessible name follows the text, so a screen reader announces the new status.
    status_->setAccessibleName(text);
}

// Takes a parameter key, not a box name. An unknown key throws an internal Failure instead of
// returning null.
QLineEdit *ParameterWindow::box(const QString &key) const {
    QLineEdit *box = boxes_.value(key);
    if (!box)
        throw Failure(error::Internal, u"Kein Parameter %1"_s.arg(key));
    return box;
}

QString ParameterWindow::text(const QString &key) const {
    return box(key)->text();
}

void ParameterWindow::setText(const QString &key, const QString &text) {
    box(key)->setText(text);
}

// The value must be a single bit, from 1 to 128, and byte must be 1 or 2. (2, 8) gives byte 2, bit
// 3, while (1, 3) or (3, 1) throws.
QCheckBox *ParameterWindow::flagBox(int byte, int value) const {
    for (int bit = 0; bit < 8; ++bit)
        if (value == 1 << bit && (byte == 1 || byte == 2))
            return flagBoxes_[byte - 1][bit];
    throw Failure(error::Internal, u"Kein Flag %1_%2"_s.arg(byte).arg(value));
}

void ParameterWindow::flag1_bin(const QString &bits) {
    flag_bin(1, bits);
}

void ParameterWindow::flag2_bin(const QString &bits) {
    flag_bin(2, bits);
}

void ParameterWindow::berechneflag1() {
    berechneflag(1);
}

void ParameterWindow::berechneflag2() {
    berechneflag(2);
}

// Each setChecked that changes a box emits toggled, which runs berechneflag. The X or Y box is
// therefore recomputed after each changed bit and ends matching the bit text.
void ParameterWindow::flag_bin(int byte, const QString &bits) {
    const FlagStates states = bitTextStates(bits);
    for (int bit = 0; bit < 8; ++bit)
        flagBoxes_[byte - 1][bit]->setChecked(states[bit]);
}

// Reads all eight boxes of the byte and writes the computed value into the flag byte's key box (X
// or Y). The repaint shows it at once.
void ParameterWindow::berechneflag(int byte) {
    FlagStates states{};
    for (int bit = 0; bit < 8; ++bit)
        states[bit] = flagBoxes_[byte - 1][bit]->isChecked();
    setText(flagBytes()[byte - 1].key, QString::number(flagByteValue(states)));
    repaint();
}

} // namespace tarvik
