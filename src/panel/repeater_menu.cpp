// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/repeater_menu.h"

#include "help/help_chapter.h"
#include "help/help_chapters.h"
#include "panel/command_catalogue.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "parameters/parameter_history.h"
#include "platform/failure.h"
#include "platform/prompts.h"
#include "repeaters/repeater_in_use.h"

#include <QDir>

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Window titles of the three list operations; askName and the critical messages below use the one
// that matches the operation.
const QString kNewTitle = u"Neues Relais"_s;
const QString kRenameTitle = u"Relais umbenennen"_s;
const QString kRemoveTitle = u"Relais entfernen"_s;

// Default Confirm: a modal question box whose default button is "Abbrechen", so pressing Enter
// does not go on. It returns true only when the operator clicked the button captioned with yes;
// cancelling gives false.
bool askWithBox(QWidget *parent, const QString &question, const QString &yes) {
    QMessageBox box(QMessageBox::Question, kRemoveTitle, question, QMessageBox::NoButton, parent);
    setHelpChapter(box, help::Repeaters);
    QPushButton *goOn = box.addButton(yes, QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(u"Abbrechen"_s, QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == goOn;
}

// What a start shows before the files are read: the output buttons' own captions.
void restoreOutputCaptions(PanelWindow &panel) {
    // Only commands of group 1 are output buttons. Their rows count from 1 while the panel counts
    // captions from 0, so row 3 sets caption 2.
    for (const CatalogueCommand &command : catalogueCommands())
        if (command.group == 1)
            panel.setOutputCaption(command.row - 1, command.caption);
}

} // namespace

// The menu is a child of the panel and lives as long as it does. loaded_ starts from the panel's
// values as they are now, so the first switch writes only what the operator changed after loading.
RepeaterMenu::RepeaterMenu(PanelWindow &panel, Prompts &prompts, RepeaterList list,
                           std::optional<Repeater> inUse, QString dataFolder)
    : QObject(&panel), panel_(panel), prompts_(prompts), list_(std::move(list)),
      inUse_(std::move(inUse)), loaded_(panel.accessCodeSettings()),
      dataFolder_(std::move(dataFolder)), menu_(new QMenu(u"&Relais"_s, panel.menuBar())),
      confirm_([&panel](const QString &question, const QString &yes) {
          return askWithBox(&panel, question, yes);
      }) {
    menu_->setObjectName(u"menuRelais"_s);
    QMenuBar *bar = panel.menuBar();
    QMenu *help = bar->findChild<QMenu *>(u"menuHilfe"_s);
    // The menu goes before the help menu when there is one; with nullptr, insertMenu appends it at
    // the end of the bar.
    bar->insertMenu(help ? help->menuAction() : nullptr, menu_);
    // Each time the menu opens, the list file is read again and the entries are rebuilt, so names
    // and the check mark match what another program may have written since.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        refresh();
        rebuild();
    });
    rebuild();
}

void RepeaterMenu::rebuild() {
    // The action that brought us here may still be delivering its signal.
    for (QAction *action : menu_->actions()) {
        menu_->removeAction(action);
        action->deleteLater();
    }
    // The old group goes the same deferred way; its actions are already detached from the menu.
    if (names_)
        names_->deleteLater();
    // The group is exclusive, so checking one repeater's entry unchecks the others.
    names_ = new QActionGroup(menu_);
    for (const Repeater &repeater : std::as_const(list_.repeaters)) {
        // A "&" in a name is a letter, not a shortcut.
        QAction *action = menu_->addAction(QString(repeater.name).replace(u'&', u"&&"_s));
        action->setData(repeater.name);
        action->setCheckable(true);
        // Only the repeater in use is checked, matched by name. With no repeater in use, no entry
        // is checked.
        action->setChecked(inUse_ && inUse_->name == repeater.name);
        names_->addAction(action);
        // The name is copied into the lambda, so a later change of list_ cannot alter which
        // repeater this entry switches to.
        const QString name = repeater.name;
        connect(action, &QAction::triggered, this, [this, name] { switchTo(name); });
    }
    // The separator appears only when names stand above it, so an empty list starts directly with
    // "Neues Relais".
    if (!list_.repeaters.isEmpty())
        menu_->addSeparator();
    connect(menu_->addAction(u"&Neues Relais …"_s), &QAction::triggered, this,
            &RepeaterMenu::addNew);
    QAction *rename = menu_->addAction(u"&Umbenennen …"_s);
    QAction *remove = menu_->addAction(u"&Entfernen …"_s);
    // Renaming and removing act on the repeater in use, so both are greyed while there is none.
    rename->setEnabled(inUse_.has_value());
    remove->setEnabled(inUse_.has_value());
    connect(rename, &QAction::triggered, this, &RepeaterMenu::renameInUse);
    connect(remove, &QAction::triggered, this, &RepeaterMenu::removeInUse);
}

// The list as another program may have left it; the repeater in use keeps its folder, and
// takes the name another program gave it.
void RepeaterMenu::refresh() {
    list_ = currentRepeaters(prompts_);
    if (!inUse_)
        return;
    // Folders are compared after cleanPath, so "a/b/" and "a//b" match. When the folder matches
    // but the name differs, the name in use and the window title take the listed name. If several
    // entries match, the last one's name stays.
    for (const Repeater &repeater : std::as_const(list_.repeaters))
        if (QDir::cleanPath(repeater.folder) == QDir::cleanPath(inUse_->folder) &&
            repeater.name != inUse_->name) {
            inUse_->name = repeater.name;
            panel_.setRepeaterName(repeater.name);
        }
}

// list_ is replaced only when changeKeptRepeaters returns a list. A change that is not kept leaves
// the menu's list as it was.
bool RepeaterMenu::change(const RepeaterChange &change) {
    const std::optional<RepeaterList> changed = changeKeptRepeaters(prompts_, change);
    if (changed)
        list_ = *changed;
    return changed.has_value();
}

// Returns true when the switch may go on. Values that equal loaded_ need no write; changed values
// are written to the current files folder. If writing throws, the operator decides, shown the
// reason and next, the name of the target.
bool RepeaterMenu::panelValuesKept(const QString &next) {
    const AccessCodeSettings values = panel_.accessCodeSettings();
    if (values == loaded_)
        return true;
    try {
        writeAccessCodeFile(panel_.filesFolder(), values);
        return true;
    } catch (const Failure &failure) {
        return confirm_(u"Die Werte des Bedienfelds lassen sich nicht speichern:\n%1\n"
                        "Trotzdem zu „%2“ wechseln? Die Änderungen gehen dann verloren."_s.arg(
                            failure.reason(), next),
                        u"Wechseln"_s);
    }
}

// The order matters. The repeater folder and history move first, then the panel's folder, title
// and follower. The captions are reset so loadPanel starts from the start state. loaded_ is taken
// after loading, so the next comparison is against the new folder's values.
void RepeaterMenu::takeIntoUse(const Repeater &repeater) {
    inUse_ = repeater;
    setRepeaterFolder(repeater.folder);
    pruneHistory(QDateTime::currentDateTime());
    panel_.setFilesFolder(repeater.folder);
    panel_.setRepeaterName(repeater.name);
    if (follower_)
        follower_(repeater.name);
    restoreOutputCaptions(panel_);
    loadPanel(panel_, prompts_);
    loaded_ = panel_.accessCodeSettings();
}

// The menu is rebuilt on every path, even while busy. The clicked entry was checked by the action
// group, and rebuilding checks the repeater actually in use again.
void RepeaterMenu::switchTo(const QString &name) {
    if (idle()) {
        // Reading the list first means a name that another program removed is not switched to.
        refresh();
        const Repeater *repeater = list_.find(name);
        // The conditions are tested in order: the name exists, it is not already in use, the
        // panel's values were kept or the operator agreed, and its folder is usable. Testing stops
        // at the first false, so a refusal skips the folder check.
        if (repeater && !(inUse_ && inUse_->name == repeater->name) &&
            panelValuesKept(repeater->name) && usableRepeaterFolder(prompts_, *repeater)) {
            // A copy is taken because change() replaces list_, which would leave repeater pointing
            // into the old list.
            const Repeater chosen = *repeater;
            // A damaged list was told once and stays as it is: the switch is not kept in it.
            const bool kept =
                !repeatersChangeProblem(repeatersFile()) && change([&chosen](RepeaterList now) {
                    // The lambda runs on the list as its file holds it now. A repeater removed
                    // there in the meantime is refused instead of being made the last used.
                    if (!now.find(chosen.name))
                        throw RepeaterRefusal(
                            u"Ein Relais namens „%1“ gibt es nicht mehr."_s.arg(chosen.name));
                    now.lastUsed = chosen.name;
                    return now;
                });
            // A list that cannot be kept was reported; the switch itself still helps the
            // operator.
            if (!kept)
                list_.lastUsed = chosen.name;
            takeIntoUse(chosen);
        }
    }
    rebuild();
}

// Each round shows the text typed before, untrimmed, so the operator corrects it instead of
// retyping it. For example, "  DB0XY " refused with a message reappears in the box as "  DB0XY ".
std::optional<QString> RepeaterMenu::askName(const QString &prompt, const QString &title,
                                             QString text, const QString &renaming) {
    for (;;) {
        text = prompts_.inputBox(prompt, title, text);
        const QString name = text.trimmed();
        // An answer that is empty after trimming ends the asking with no name.
        if (name.isEmpty())
            return std::nullopt;
        const std::optional<QString> problem = repeaterNameProblem(name, list_, renaming);
        if (!problem)
            return name;
        prompts_.message(Prompts::Icon::Critical, title, *problem);
    }
}

void RepeaterMenu::addNew() {
    // The busy and list-change checks come before any question, so a refused operation asks
    // nothing.
    if (!idle() || !keptRepeatersMayChange(prompts_))
        return;
    const std::optional<QString> name =
        askName(u"Name des neuen Relais (z. B. sein Rufzeichen):"_s, kNewTitle, {}, {});
    if (!name)
        return;
    // The list is read again after the name was typed, since the operator may have taken a while.
    refresh();
    try {
        // A trial on the current list: withFirstRepeater turns the data folder into the first
        // repeater when needed, and withNewRepeater appends the new one, so it is the last entry.
        // A RepeaterRefusal from either ends in the message below.
        const RepeaterList planned =
            withNewRepeater(withFirstRepeater(list_, dataFolder_), *name, dataFolder_);
        const Repeater made = planned.repeaters.last();
        if (leftFolder(made.folder) &&
            !confirm_(leftFolderQuestion(made.folder), u"Übernehmen"_s)) {
            rebuild();
            return;
        }
        // The values are kept as for a switch, with the new repeater's name shown as the target.
        if (!panelValuesKept(made.name) || !usableRepeaterFolder(prompts_, made)) {
            rebuild();
            return;
        }
        // The same construction is repeated on the list as kept at that moment, so repeaters
        // another program added meanwhile stay; the new one becomes the last used.
        const bool kept = change([&](const RepeaterList &now) {
            RepeaterList changed =
                withNewRepeater(withFirstRepeater(now, dataFolder_), *name, dataFolder_);
            changed.lastUsed = changed.repeaters.last().name;
            return changed;
        });
        // The new repeater is taken into use only when the list was kept; otherwise the panel
        // stays with the repeater it had.
        if (kept)
            takeIntoUse(*list_.find(*name));
    } catch (const RepeaterRefusal &refusal) {
        prompts_.message(Prompts::Icon::Critical, kNewTitle, refusal.message());
    }
    rebuild();
}

void RepeaterMenu::renameInUse() {
    if (!inUse_ || !idle() || !keptRepeatersMayChange(prompts_))
        return;
    const std::optional<QString> name = askName(u"Neuer Name des Relais „%1“:"_s.arg(inUse_->name),
                                                kRenameTitle, inUse_->name, inUse_->name);
    // The trimmed answer is compared, so typing "DB0XY " for "DB0XY" counts as no change and
    // writes nothing.
    if (!name || *name == inUse_->name)
        return;
    refresh();
    const QString oldName = inUse_->name;
    if (change([&](const RepeaterList &now) { return withRenamedRepeater(now, oldName, *name); })) {
        // The name in use, the title and the follower change only after the list was kept.
        inUse_->name = *name;
        panel_.setRepeaterName(*name);
        if (follower_)
            follower_(*name);
    }
    rebuild();
}

void RepeaterMenu::removeInUse() {
    if (!inUse_ || !idle() || !keptRepeatersMayChange(prompts_))
        return;
    refresh();
    try {
        const QString name = inUse_->name;
        // The last one is refused before anything is asked.
        withoutRepeater(list_, name);
        if (!confirm_(u"Das Relais „%1“ aus der Liste entfernen? Sein Ordner %2 mit den Dateien "
                      "und dem Verlauf bleibt erhalten."_s.arg(name, inUse_->folder),
                      u"Entfernen"_s)) {
            rebuild();
            return;
        }
        const bool kept = change([&name](const RepeaterList &now) {
            RepeaterList rest = withoutRepeater(now, name);
            // The first remaining repeater becomes the last used. This relies on withoutRepeater
            // having refused to remove the last one.
            rest.lastUsed = rest.repeaters.first().name;
            return rest;
        });
        if (kept)
            takeIntoUse(list_.repeaters.first());
    } catch (const RepeaterRefusal &refusal) {
        prompts_.message(Prompts::Icon::Critical, kRemoveTitle, refusal.message());
    }
    rebuild();
}

} // namespace tarvik
