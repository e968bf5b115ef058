#include "panel/repeater_menu.h"

#include "common/help_chapter.h"
#include "common/help_chapters.h"
#include "common/repeater_in_use.h"
#include "panel/command_catalogue.h"
#include "panel/panel_startup.h"
#include "panel/panel_window.h"
#include "parameters/parameter_history.h"
#include "platform/prompts.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

const QString kNewTitle = u"Neues Relais"_s;
const QString kRenameTitle = u"Relais umbenennen"_s;
const QString kRemoveTitle = u"Relais entfernen"_s;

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
    for (const CatalogueCommand &command : catalogueCommands())
        if (command.group == 1)
            panel.setOutputCaption(command.row - 1, command.caption);
}

} // namespace

RepeaterMenu::RepeaterMenu(PanelWindow &panel, Prompts &prompts, RepeaterList list,
                           std::optional<Repeater> inUse, QString dataFolder)
    : QObject(&panel), panel_(panel), prompts_(prompts), list_(std::move(list)),
      inUse_(std::move(inUse)), dataFolder_(std::move(dataFolder)),
      menu_(new QMenu(u"&Relais"_s, panel.menuBar())),
      confirm_([&panel](const QString &question, const QString &yes) {
          return askWithBox(&panel, question, yes);
      }) {
    menu_->setObjectName(u"menuRelais"_s);
    QMenuBar *bar = panel.menuBar();
    QMenu *help = bar->findChild<QMenu *>(u"menuHilfe"_s);
    bar->insertMenu(help ? help->menuAction() : nullptr, menu_);
    rebuild();
}

void RepeaterMenu::rebuild() {
    // The action that brought us here may still be delivering its signal.
    for (QAction *action : menu_->actions()) {
        menu_->removeAction(action);
        action->deleteLater();
    }
    if (names_)
        names_->deleteLater();
    names_ = new QActionGroup(menu_);
    for (const Repeater &repeater : std::as_const(list_.repeaters)) {
        // A "&" in a name is a letter, not a shortcut.
        QAction *action = menu_->addAction(QString(repeater.name).replace(u'&', u"&&"_s));
        action->setData(repeater.name);
        action->setCheckable(true);
        action->setChecked(inUse_ && inUse_->name == repeater.name);
        names_->addAction(action);
        const QString name = repeater.name;
        connect(action, &QAction::triggered, this, [this, name] { switchTo(name); });
    }
    if (!list_.repeaters.isEmpty())
        menu_->addSeparator();
    connect(menu_->addAction(u"&Neues Relais …"_s), &QAction::triggered, this,
            &RepeaterMenu::addNew);
    QAction *rename = menu_->addAction(u"&Umbenennen …"_s);
    QAction *remove = menu_->addAction(u"&Entfernen …"_s);
    rename->setEnabled(inUse_.has_value());
    remove->setEnabled(inUse_.has_value());
    connect(rename, &QAction::triggered, this, &RepeaterMenu::renameInUse);
    connect(remove, &QAction::triggered, this, &RepeaterMenu::removeInUse);
}

bool RepeaterMenu::keep(const RepeaterList &list) {
    if (!keepRepeaters(prompts_, list))
        return false;
    list_ = list;
    return true;
}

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
}

void RepeaterMenu::switchTo(const QString &name) {
    const Repeater *repeater = list_.find(name);
    if (idle() && repeater && !(inUse_ && inUse_->name == repeater->name) &&
        usableRepeaterFolder(prompts_, *repeater)) {
        RepeaterList list = list_;
        list.lastUsed = repeater->name;
        const Repeater chosen = *repeater;
        // A list that cannot be kept was reported; the switch itself still helps the operator.
        if (!keep(list))
            list_ = list;
        takeIntoUse(chosen);
    }
    rebuild();
}

std::optional<QString> RepeaterMenu::askName(const QString &prompt, const QString &title,
                                             QString text, const QString &renaming) {
    for (;;) {
        text = prompts_.inputBox(prompt, title, text);
        const QString name = text.trimmed();
        if (name.isEmpty())
            return std::nullopt;
        const std::optional<QString> problem = repeaterNameProblem(name, list_, renaming);
        if (!problem)
            return name;
        prompts_.message(Prompts::Icon::Critical, title, *problem);
    }
}

void RepeaterMenu::addNew() {
    if (!idle())
        return;
    const std::optional<QString> name =
        askName(u"Name des neuen Relais (z. B. sein Rufzeichen):"_s, kNewTitle, {}, {});
    if (!name)
        return;
    try {
        RepeaterList list =
            withNewRepeater(withFirstRepeater(list_, dataFolder_), *name, dataFolder_);
        const Repeater made = list.repeaters.last();
        if (!usableRepeaterFolder(prompts_, made))
            return;
        list.lastUsed = made.name;
        if (keep(list))
            takeIntoUse(made);
    } catch (const RepeaterRefusal &refusal) {
        prompts_.message(Prompts::Icon::Critical, kNewTitle, refusal.message());
    }
    rebuild();
}

void RepeaterMenu::renameInUse() {
    if (!inUse_ || !idle())
        return;
    const std::optional<QString> name = askName(u"Neuer Name des Relais „%1“:"_s.arg(inUse_->name),
                                                kRenameTitle, inUse_->name, inUse_->name);
    if (!name || *name == inUse_->name)
        return;
    try {
        if (keep(withRenamedRepeater(list_, inUse_->name, *name))) {
            inUse_->name = *name;
            panel_.setRepeaterName(*name);
            if (follower_)
                follower_(*name);
        }
    } catch (const RepeaterRefusal &refusal) {
        prompts_.message(Prompts::Icon::Critical, kRenameTitle, refusal.message());
    }
    rebuild();
}

void RepeaterMenu::removeInUse() {
    if (!inUse_ || !idle())
        return;
    try {
        // The last one is refused before anything is asked.
        RepeaterList rest = withoutRepeater(list_, inUse_->name);
        if (!confirm_(u"Das Relais „%1“ aus der Liste entfernen? Sein Ordner %2 mit den Dateien "
                      "und dem Verlauf bleibt erhalten."_s.arg(inUse_->name, inUse_->folder),
                      u"Entfernen"_s))
            return;
        rest.lastUsed = rest.repeaters.first().name;
        if (keep(rest))
            takeIntoUse(rest.repeaters.first());
    } catch (const RepeaterRefusal &refusal) {
        prompts_.message(Prompts::Icon::Critical, kRemoveTitle, refusal.message());
    }
    rebuild();
}

} // namespace tarvik
