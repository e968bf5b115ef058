// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The panel's menu "Relais": the operator's repeaters, choosing one, and making, renaming and
// removing them.

#include "panel/access_code_file.h"
#include "repeaters/repeaters.h"

#include <QObject>

#include <functional>
#include <optional>

class QActionGroup;
class QMenu;

namespace tarvik {

class PanelWindow;
class Prompts;

// The panel's "Relais" menu (object name menuRelais): the operator's repeaters by name, the
// one in use checked, then "Neues Relais …", "Umbenennen …" and "Entfernen …" (these two for
// the repeater in use). Choosing a repeater loads the panel from its folder as a start does,
// with the same fallbacks and reports, and the history follows it; the title names it. Before
// it does, the panel's values (codes, PTT, Highspeed, pause, port) are kept in the folder of
// the repeater left when they differ from what was loaded; when they cannot be, it asks
// whether to switch all the same. Every change of the list is made on the list as it is in
// its file then, so that another program's changes stay, and the menu shows the list afresh
// each time it opens; the repeater chosen last is the one the menu entry of the desktop
// starts with.
//
// A new repeater is made and taken into use at once, the panel's values kept first as for a
// switch (in the working folder when no repeater was in use); when there is no list yet, the
// data folder becomes the first repeater beside it. A list with damaged lines is not changed:
// making, renaming and removing say why, and a switch is not kept as the last used. A folder left
// by a removed repeater of that name is taken only when the operator says so. Removing asks first,
// keeps the folder and its files, never removes the last repeater, and takes the first of the
// others into use when it removed the one in use. Names are asked with the input box; a name that
// cannot be one is refused with its reason and asked again with the text as typed. Nothing changes
// while commands play or wait.
class RepeaterMenu : public QObject {
  public:
    // Asks whether to go on: the question, the caption of the button that goes on.
    using Confirm = std::function<bool(const QString &question, const QString &yes)>;

    RepeaterMenu(PanelWindow &panel, Prompts &prompts, RepeaterList list,
                 std::optional<Repeater> inUse, QString dataFolder);

    // Commands play or wait: the menu changes nothing then.
    void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
    // Told the name of the repeater in use whenever another is taken into use or it is
    // renamed (the parameter window's title follows it).
    void setInUseFollower(std::function<void(const QString &name)> follower) {
        follower_ = std::move(follower);
    }
    // Replaces the question box, for tests.
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

    void switchTo(const QString &name);
    void addNew();
    void renameInUse();
    void removeInUse();

    const RepeaterList &list() const { return list_; }
    const std::optional<Repeater> &inUse() const { return inUse_; }
    QMenu *menu() const { return menu_; }

  private:
    void rebuild();
    void refresh();
    bool change(const RepeaterChange &change);
    bool panelValuesKept(const QString &next);
    // The name typed, blanks removed at both ends; a refused one is told under the title and
    // asked again; nothing when the operator cancels or leaves the box empty.
    std::optional<QString> askName(const QString &prompt, const QString &title, QString text,
                                   const QString &renaming);
    void takeIntoUse(const Repeater &repeater);
    bool idle() const { return !busy_ || !busy_(); }

    PanelWindow &panel_;
    Prompts &prompts_;
    RepeaterList list_;
    std::optional<Repeater> inUse_;
    AccessCodeSettings loaded_; // the panel's values as its folder gave them
    QString dataFolder_;
    QMenu *menu_;
    QActionGroup *names_ = nullptr;
    std::function<bool()> busy_;
    std::function<void(const QString &)> follower_;
    Confirm confirm_;
};

} // namespace tarvik
