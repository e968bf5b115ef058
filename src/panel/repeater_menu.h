#pragma once

#include "common/repeaters.h"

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
// with the same fallbacks and reports, and the history follows it; the title names it. Every
// change of the list is kept at once; the repeater chosen last is the one the menu entry of
// the desktop starts with.
//
// A new repeater is made and taken into use at once; when there is no list yet, the data
// folder becomes the first repeater beside it. Removing asks first, keeps the folder and its
// files, never removes the last repeater, and takes the first of the others into use when it
// removed the one in use. Names are asked with the input box; a name that cannot be one is
// refused with its reason. Nothing changes while commands play or wait.
class RepeaterMenu : public QObject {
  public:
    // Asks whether to go on: the question, the caption of the button that goes on.
    using Confirm = std::function<bool(const QString &question, const QString &yes)>;

    RepeaterMenu(PanelWindow &panel, Prompts &prompts, RepeaterList list,
                 std::optional<Repeater> inUse, QString dataFolder);

    // Commands play or wait: the menu changes nothing then.
    void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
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
    bool keep(const RepeaterList &list);
    void takeIntoUse(const Repeater &repeater);
    bool idle() const { return !busy_ || !busy_(); }

    PanelWindow &panel_;
    Prompts &prompts_;
    RepeaterList list_;
    std::optional<Repeater> inUse_;
    QString dataFolder_;
    QMenu *menu_;
    QActionGroup *names_ = nullptr;
    std::function<bool()> busy_;
    Confirm confirm_;
};

} // namespace tarvik
