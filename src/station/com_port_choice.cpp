// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/com_port_choice.h"

#include "common/error_trap.h"
#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "station/com_ports.h"
#include "widgets/screen_fit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace tarvik {
namespace {

// The order sets the order of the choosers side by side in "Schnittstellen", of the menu actions
// and of the stores after confirming.
const QStringList kPortNames = {QStringLiteral("COM1"), QStringLiteral("COM2")};

// The first line is the stable path, then an indented description, then the device it resolves to,
// but only when that differs from the path. Example: path "/dev/serial/by-id/usb-A", description
// "FT232", device "/dev/ttyUSB0" gives "usb-A path\n    FT232 → /dev/ttyUSB0". Without a
// description, the arrow starts its own indented line.
QString entryText(const SerialPortEntry &entry) {
    QString text = entry.path;
    if (!entry.description.isEmpty())
        text += QStringLiteral("\n    ") + entry.description;
    if (entry.device != entry.path)
        text += (entry.description.isEmpty() ? QStringLiteral("\n    → ") : QStringLiteral(" → ")) +
                entry.device;
    return text;
}

// Refreshes the tooltip whenever it is about to show, so that it names the devices as they
// are now, after a choice made in the other window too.
class TooltipRefresher : public QObject {
  public:
    // Parented to the box, so it is deleted with it. The box's tooltip is captured once here,
    // because re-reading it later would pick up the device lines already added and repeat them.
    TooltipRefresher(QComboBox *box, QString ownText)
        : QObject(box), box_(box), ownText_(std::move(ownText)) {
        box->setToolTip(comChoiceTooltip(ownText_));
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == box_ && event->type() == QEvent::ToolTip)
            box_->setToolTip(comChoiceTooltip(ownText_));
        // Returning false lets the tooltip event go on to the box, which then shows the text just
        // set.
        return false;
    }

  private:
    QComboBox *box_;
    QString ownText_;
};

} // namespace

ComPortChooser::ComPortChooser(const QString &portName, QWidget *parent, QString byIdFolder)
    : QWidget(parent), byIdFolder_(std::move(byIdFolder)) {
    setObjectName(portName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *intro = new QLabel(
        QStringLiteral("Welches Gerät ist %1? Die Liste zeigt die seriellen Schnittstellen, "
                       "die jetzt angeschlossen sind; ein Pfad kann auch eingetippt werden. "
                       "Leer lassen für die Voreinstellung %2.")
            .arg(portName, defaultComDevicePath(portName)),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    ports_ = new QListWidget(this);
    ports_->setObjectName(QStringLiteral("ports"));
    ports_->setAccessibleName(QStringLiteral("Serielle Schnittstellen für %1").arg(portName));
    layout->addWidget(ports_);

    // Starts from the stored choice only, not the variable or the default. An empty field thus
    // keeps meaning "default", which the placeholder shows.
    path_ = new QLineEdit(storedComDevice(portName), this);
    path_->setObjectName(QStringLiteral("devicePath"));
    path_->setAccessibleName(QStringLiteral("Gerätepfad für %1").arg(portName));
    path_->setPlaceholderText(defaultComDevicePath(portName));
    path_->setClearButtonEnabled(true);
    layout->addWidget(path_);

    const ComDevice current = comDevice(portName);
    // The note appears only when the environment variable decides the device, since then the
    // stored choice has no effect.
    if (current.source == ComDevice::Source::Variable) {
        auto *note = new QLabel(QStringLiteral("Achtung: %1=%2 ist gesetzt und geht dieser Wahl "
                                               "vor, solange das Programm so gestartet wird.")
                                    .arg(comVariable(portName), current.path),
                                this);
        note->setObjectName(QStringLiteral("variableNote"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }

    // Picking an entry copies its stable path, not its device, into the field. The item is null
    // while the list is cleared.
    connect(ports_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            path_->setText(item->data(Qt::UserRole).toString());
    });
    // Fills the list once on construction; "Neu einlesen" calls refresh again.
    refresh();
}

QString ComPortChooser::chosenPath() const {
    // storeComDevice trims as well, so a path of blanks only is stored as no choice.
    return path_->text().trimmed();
}

void ComPortChooser::refresh() {
    // Clearing and setCurrentItem would emit currentItemChanged and overwrite the field. For
    // instance, a typed "/dev/ttyUSB0" would become its by-id path, or the first entry's path.
    // Blocking keeps the field exactly as the operator left it.
    const QSignalBlocker keepPath(ports_);
    ports_->clear();
    const QList<SerialPortEntry> entries = availableSerialPorts(byIdFolder_);
    for (const SerialPortEntry &entry : entries) {
        auto *item = new QListWidgetItem(entryText(entry), ports_);
        item->setData(Qt::UserRole, entry.path);
        // Matching the path or the device highlights the entry for a choice stored either way,
        // e.g. "/dev/ttyUSB0" or its by-id name. chosenPath() stays the same through the loop
        // because signals are blocked.
        if (entry.path == chosenPath() || entry.device == chosenPath())
            ports_->setCurrentItem(item);
    }
    // This entry has no flags, so it cannot be selected or activated and never writes into the
    // path. It also carries no UserRole data.
    if (entries.isEmpty()) {
        auto *none = new QListWidgetItem(
            QStringLiteral("Keine serielle Schnittstelle gefunden (Adapter eingesteckt?)"), ports_);
        none->setFlags(Qt::NoItemFlags);
    }
}

void ComPortChooser::focusPath() {
    path_->setFocus();
}

namespace {

// OK, Abbrechen and "Neu einlesen", which reads the lists of all choosers again. A double
// click or Enter on a port confirms.
void addChooserButtons(QDialog &dialog, QBoxLayout &layout,
                       const QList<ComPortChooser *> &choosers) {
    // The button box is parented to the dialog. Accepted and rejected map to accept and reject,
    // and exec() then returns the result.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton *reread =
        buttons->addButton(QStringLiteral("Neu einlesen"), QDialogButtonBox::ActionRole);
    reread->setObjectName(QStringLiteral("reread"));
    layout.addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The pointer list is copied into the lambda. The choosers are children of the dialog, so they
    // live as long as the connection does.
    QObject::connect(reread, &QPushButton::clicked, &dialog, [choosers] {
        for (ComPortChooser *chooser : choosers)
            chooser->refresh();
    });
    // The list is found by the object name "ports" set in the chooser. Activating an entry (double
    // click or Enter) both fills the path through currentItemChanged and accepts.
    for (ComPortChooser *chooser : choosers)
        QObject::connect(chooser->findChild<QListWidget *>(QStringLiteral("ports")),
                         &QListWidget::itemActivated, &dialog, &QDialog::accept);
    // Needs a non-empty list; both callers pass one or two choosers.
    choosers.first()->focusPath();
}

// Stores the path of each port the operator confirmed, each step reported on its own.
void storeChosen(Prompts &prompts, const QStringList &portNames,
                 const std::function<QString(const QString &)> &chosenPath) {
    ErrorTrap trap(prompts, QStringLiteral("Fehler im Modul COM-Zuordnung "));
    // Each port is stored inside its own step, in the order of portNames.
    for (const QString &portName : portNames)
        trap.step([&] { storeComDevice(portName, chosenPath(portName)); });
}

} // namespace

ComPortDialog::ComPortDialog(const QString &portName, QWidget *parent, QString byIdFolder)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ComPortDialog"));
    setHelpChapter(*this, help::Ports);
    setWindowTitle(QStringLiteral("Gerät für %1 wählen").arg(portName));
    auto *layout = new QVBoxLayout(scrollableContent(*this));
    // The port name becomes the chooser's object name; this dialog's chosenPath reads its only
    // chooser directly.
    chooser_ = new ComPortChooser(portName, this, std::move(byIdFolder));
    layout->addWidget(chooser_);
    addChooserButtons(*this, *layout, {chooser_});
    resize(560, 360);
}

ComPortsDialog::ComPortsDialog(QWidget *parent, const QString &byIdFolder) : QDialog(parent) {
    setObjectName(QStringLiteral("ComPortsDialog"));
    setHelpChapter(*this, help::Ports);
    setWindowTitle(QStringLiteral("Schnittstellen"));
    auto *layout = new QVBoxLayout(scrollableContent(*this));
    auto *side = new QHBoxLayout;
    // Each chooser's object name is its port name, which chosenPath(portName) looks it up by.
    for (const QString &portName : kPortNames) {
        choosers_.append(new ComPortChooser(portName, this, byIdFolder));
        side->addWidget(choosers_.last());
    }
    layout->addLayout(side);
    addChooserButtons(*this, *layout, choosers_);
    resize(960, 380);
}

// A name matching no chooser yields an empty string.
QString ComPortsDialog::chosenPath(const QString &portName) const {
    for (const ComPortChooser *chooser : choosers_)
        if (chooser->objectName() == portName)
            return chooser->chosenPath();
    return {};
}

void chooseComDevice(const QString &portName, QWidget *parent, Prompts &prompts,
                     const QString &byIdFolder) {
    ComPortDialog dialog(portName, parent, byIdFolder);
    // The dialog lives on the stack and exec() blocks. Nothing is stored on Abbrechen. The lambda
    // ignores its argument because there is only one chooser.
    if (dialog.exec() == QDialog::Accepted)
        storeChosen(prompts, {portName}, [&](const QString &) { return dialog.chosenPath(); });
}

void chooseComDevices(QWidget *parent, Prompts &prompts, const QString &byIdFolder) {
    ComPortsDialog dialog(parent, byIdFolder);
    // Both ports are written on OK, even an unchanged one. An empty field removes that port's
    // stored choice.
    if (dialog.exec() == QDialog::Accepted)
        storeChosen(prompts, kPortNames,
                    [&](const QString &portName) { return dialog.chosenPath(portName); });
}

// The slot captures prompts by reference and lives until the action or parent is destroyed, so
// prompts must outlive both.
void addComPortActions(QMenu &menu, QWidget *parent, Prompts &prompts) {
    for (const QString &portName : kPortNames) {
        QAction *action = menu.addAction(QStringLiteral("%1 einem Gerät zuordnen …").arg(portName));
        action->setObjectName(QStringLiteral("choose") + portName);
        QObject::connect(action, &QAction::triggered, parent, [portName, parent, &prompts] {
            // Uses the default by-id folder.
            chooseComDevice(portName, parent, prompts);
        });
    }
}

void attachComPortChoice(QComboBox *box, Prompts &prompts) {
    // Created with the box as parent and never deleted here; the box owns it.
    new TooltipRefresher(box, box->toolTip());
    const auto showMenu = [box, &prompts](QWidget *source, const QPoint &at) {
        // In an editable box, a right click on the line edit keeps its usual cut, copy and paste
        // menu. Elsewhere a new empty menu, parented to the box, is used.
        QMenu *menu = source == box->lineEdit() ? box->lineEdit()->createStandardContextMenu()
                                                : new QMenu(box);
        // popup() does not block, so the menu deletes itself when closed instead of piling up
        // under the box with each right click.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The separator is added only when there are editing actions to divide from the COM
        // actions.
        if (!menu->isEmpty())
            menu->addSeparator();
        // The box's top-level window parents the dialogs opened from the menu.
        addComPortActions(*menu, box->window(), prompts);
        menu->popup(source->mapToGlobal(at));
    };
    // An editable box's line edit receives right clicks itself, so both widgets need the custom
    // policy. Each passes itself as source, so the position is mapped from the widget that was
    // clicked.
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(box, &QWidget::customContextMenuRequested, box,
                     [box, showMenu](const QPoint &at) { showMenu(box, at); });
    if (QLineEdit *edit = box->lineEdit()) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(edit, &QWidget::customContextMenuRequested, edit,
                         [edit, showMenu](const QPoint &at) { showMenu(edit, at); });
    }
}

// With ownText "Port des Controllers" the result is that line, then "COM1 = … (…)", then "COM2 = …
// (…)", then "Gerät wählen: Rechtsklick". An empty ownText adds no leading blank line.
QString comChoiceTooltip(const QString &ownText) {
    QString text = ownText.isEmpty() ? QString() : ownText + QLatin1Char('\n');
    text += comDevicesText();
    text += QStringLiteral("\nGerät wählen: Rechtsklick");
    return text;
}

} // namespace tarvik
