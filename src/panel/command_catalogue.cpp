// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/command_catalogue.h"

#include "common/blanks.h"

namespace tarvik {
namespace {

// The group number goes into the text, so the tooltip of group 5 reads "… Funktionsgruppe 5".
QString groupTooltip(int n) {
    return QStringLiteral("Bitte wählen Sie einen Befehl aus der Funktionsgruppe %1").arg(n);
}

} // namespace

// Built once, on the first call, and kept for the program's run, so the returned reference stays
// valid. The entries stand in the order of their numbers. composeSequence and waitingName depend
// on that order, since they take group n at index n - 1. makePanelAccessible finds each group's
// widgets by frameName and codeBoxName, so those must match the panel's object names.
const std::array<FunctionGroup, 6> &functionGroups() {
    static const std::array<FunctionGroup, 6> groups = {{
        {1, "Frame1", "Funktionsgruppe 1", QColor(128, 255, 128), groupTooltip(1), "Code1"},
        {2, "Frame2", "Funktionsgruppe 2", QColor(255, 255, 128), groupTooltip(2), "Code2"},
        {3, "Frame3", "Funktionsgruppe 3", QColor(0, 255, 255), groupTooltip(3), "Code3"},
        {4, "Frame4", "Funktionsgruppe 4", QColor(255, 0, 0), groupTooltip(4), "Code4"},
        {5, "Frame5", "Senderhaltezeit [Sek]", QColor(255, 128, 255), groupTooltip(5), "Code5"},
        {6, "Frame6", "Trägertastzeit [Sek]", QColor(255, 192, 128), groupTooltip(6), "Code6"},
    }};
    return groups;
}

// Each code is the group's digit followed by the one character that is sent after the access code,
// so "3*" sends "*" once group 3's access code has gone out. Captions are kept exactly as the
// buttons show them, blanks included. waitingName and commandHistoryLine collapse the runs of
// blanks only when they display a caption. The order in which rows are listed does not matter;
// group and row place each button.
const std::array<CatalogueCommand, 62> &catalogueCommands() {
    static const std::array<CatalogueCommand, 62> commands = {{
        {1, 1, "Command1", "Output 1ein", "11", "Output1 auf Masse schalten"},
        {1, 2, "Command10", "Output 1aus", "12", "Output1 hochohmig schalten"},
        {1, 3, "Command11", "    Output 1 1Sekunde ein.", "13",
         "Output1 für 1 Sekunde auf Masse schalten"},
        {1, 4, "Command12", "Output 2 ein", "14", "Output2 auf Masse schalten"},
        {1, 5, "Command13", "Output 2 aus", "15", "Output2 hochmig schalten"},
        {1, 6, "Command14", "    Output 2 1Sekunde ein.", "16",
         "Output2 für eine Sekunde auf Masse schalten"},
        {2, 1, "Command24", "Tonrufauswertung              aus", "21",
         "Die Tonrufasuwertung wird ausgeschaltet"},
        {2, 2, "Command23", "Tonrufauswertung             ein", "22",
         "Die Tonrufasuwertung wird eingeschaltet"},
        {2, 3, "Command22", " DTMF-ausw. ein", "23", "Die DTMF-Auswertung wird ausgeschaltet"},
        {2, 4, "Command57", "     DTMF-ausw.                aus", "24",
         "Die DTMF-Auswertung wird eingeschaltet"},
        {2, 5, "Command21", "    Roger-Beep                  ein", "25", ""},
        {2, 6, "Command20", "   Roger-Beep                  aus", "26", ""},
        {2, 7, "Command19", "Schluß-Call ein", "27", ""},
        {2, 8, "Command18", "Schluß-Call aus", "28", ""},
        {2, 9, "Command16", "Call zyklisch", "29", ""},
        {2, 10, "Command15", "Call nach Übergabe", "20", ""},
        {3, 1, "Command2", "CW-Ausgabe aus", "31", ""},
        {3, 2, "Command3", "CW-Ausgabe ein", "32", ""},
        {3, 3, "Command4", "CW+Voice ein", "33", ""},
        {3, 4, "Command5", "Standby-Call ein", "34", ""},
        {3, 5, "Command6", "Standby-Call aus", "35", ""},
        {3, 6, "Command58", "Rufton muten ja", "36", ""},
        {3, 7, "Command59", "Rufton muten nein", "37", ""},
        {3, 8, "Command7", "DTMF-Mute ein", "38", ""},
        {3, 9, "Command8", "DTMF-Mute aus", "39", ""},
        {3, 10, "Command63", "Sprechzeit begrenzung ein", "30", ""},
        {3, 11, "Command64", "Sprechzeit begrenzung aus", "3*", ""},
        {3, 12, "Command65", "Begrüßungsmode ein", "3#", ""},
        {4, 1, "Command9", "RESET!!", "41", ""},
        {4, 2, "Command17", "Auftastsperre 15", "42", ""},
        {4, 3, "Command26", "Auftastsperre 60", "43", ""},
        {4, 4, "Command27", "Auftastsperre ein", "44", ""},
        {4, 5, "Command28", "Auftastsperre aus", "45", ""},
        {4, 6, "Command29", "Sendesperre ein", "46", ""},
        {4, 7, "Command30", "Sendesperre aus", "47", ""},
        {4, 8, "Command31", "Abspeichern!", "48", ""},
        {4, 9, "Command60", "Trägertastung erlaubt", "49", ""},
        {4, 10, "Command61", "Trägertastung verbieten", "40", ""},
        {5, 1, "Command32", "0", "51", ""},
        {5, 2, "Command33", "1", "52", ""},
        {5, 3, "Command34", "2", "53", ""},
        {5, 4, "Command35", "3", "54", ""},
        {5, 5, "Command36", "4", "55", ""},
        {5, 6, "Command37", "5", "56", ""},
        {5, 7, "Command38", "10", "57", ""},
        {5, 8, "Command39", "15", "58", ""},
        {5, 9, "Command40", "30", "50", ""},
        {5, 10, "Command41", "40", "5*", ""},
        {5, 11, "Command42", "60", "5#", ""},
        {5, 12, "Command43", "90", "5A", ""},
        {5, 13, "Command44", "120", "5B", ""},
        {6, 1, "Command45", "0", "61", ""},
        {6, 2, "Command46", "4", "62", ""},
        {6, 3, "Command47", "5", "63", ""},
        {6, 4, "Command48", "7", "64", ""},
        {6, 5, "Command49", "10", "65", ""},
        {6, 6, "Command50", "15", "66", ""},
        {6, 7, "Command51", "20", "67", ""},
        {6, 8, "Command52", "30", "68", ""},
        {6, 9, "Command53", "60", "69", ""},
        {6, 10, "Command54", "120", "69", ""},
        {6, 11, "Command55", "360", "60", ""},
    }};
    return commands;
}

// Worked example: start character " * ", access code of group 1 "123", code "14". The group is
// '1', so index 0 gives "123", and the command character is "4". The result is "*1234". An empty
// code gives only the trimmed start character. A code whose first character is outside '1' to '6'
// gets no access code but still gets its second character.
QString composeSequence(const QString &commandCode, const PanelEntries &entries) {
    const QChar group = commandCode.size() > 0 ? commandCode[0] : QChar();
    QString accessCode;
    // The range check above keeps the index between 0 and 5, matching the six access-code entries.
    if (group >= QLatin1Char('1') && group <= QLatin1Char('6'))
        accessCode = trimBlanks(entries.accessCodes[group.unicode() - '1']);
    const QString command = commandCode.size() > 1 ? QString(commandCode[1]) : QString();
    return trimBlanks(entries.startCharacter) + accessCode + command;
}

} // namespace tarvik
