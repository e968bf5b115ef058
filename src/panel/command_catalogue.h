// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The panel's six function groups and 62 commands, and the sequence a command plays.

#include <QColor>
#include <QString>

#include <array>

namespace tarvik {

// One function group of the panel: its frame and its access-code box.
struct FunctionGroup {
    int number; // 1 to 6
    QString frameName;
    QString caption;
    QColor colour;
    QString tooltip;
    QString codeBoxName;
};

// One command button of the panel.
struct CatalogueCommand {
    int group; // 1 to 6
    int row;   // place in the group's column, 1 at the top
    QString buttonName;
    QString caption; // exact, blanks included
    QString code;    // group character, then the command character
    QString tooltip; // empty: none
};

const std::array<FunctionGroup, 6> &functionGroups();
const std::array<CatalogueCommand, 62> &catalogueCommands();

// The texts of the panel's entry boxes at the moment of a click.
struct PanelEntries {
    QString startCharacter;
    std::array<QString, 6> accessCodes;
};

// The DTMF sequence of one command: trimmed start character, trimmed access code of the
// command's group (empty for a group other than "1" to "6"), then the command character.
QString composeSequence(const QString &commandCode, const PanelEntries &entries);

} // namespace tarvik
