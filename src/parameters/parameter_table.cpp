// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/parameter_table.h"

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// These unit labels are shared by the entries built with number() and by A, Q and R.
const QString kTenths = u"[0.1Sek]"_s;
const QString kSeconds = u"[Sek]"_s;
const QString kHertz = u"[Hz]"_s;

// A number as the controller and the file give it, with no check of its own.
Parameter number(const QString &key, const QString &caption, const QString &unit,
                 const QString &defaultText) {
    // Fields left out keep Parameter's defaults: no maximum length, no leave check, no width, a
    // Number reply and a Number file value. Key "D" gives box "PD", a line such as "D:6000;" and
    // the reply key "D=".
    return {.key = key,
            .box = u"P"_s + key,
            .caption = caption,
            .unit = unit,
            .defaultText = defaultText,
            .linePrefix = key + u":"_s,
            .replyKey = key + u"="_s};
}

// Builds the six DTMF access codes, which differ only in their number and default.
Parameter accessCode(int number, const QString &defaultText) {
    // Number 3 gives key "K3", which names the box "PK3" and the reply key "K3=".
    const QString key = u"K"_s + QString::number(number);
    // The line prefix keeps the letter and the number apart ("K:3,"), unlike the reply key. The
    // Code file value reads the code number from character 3 and the four code characters from the
    // field after it, as fileLength 4 gives.
    return {.key = key,
            .box = u"P"_s + key,
            .caption = u"DTMF "_s + key,
            .defaultText = defaultText,
            .maxLength = 4,
            .linePrefix = u"K:%1,"_s.arg(number),
            .replyKey = key + u"="_s,
            .replyValue = ReplyValue::Text,
            .fileValue = FileValue::Code,
            .fileLength = 4};
}

} // namespace

// Built once on the first call, as a static local. The references and the pointers from
// findParameter into it stay valid for the rest of the program.
const std::array<Parameter, 26> &parameterTable() {
    // The designated initializers must follow the member order of Parameter. The position of each
    // entry is its place in the send and in the file: A to J, K1 to K6, then M to Y. C, T and U
    // carry a width, so short texts are padded with blanks; "AB" in C gives "C:AB    ;".
    static const std::array<Parameter, 26> table{{
        {.key = u"A"_s,
         .box = u"PA"_s,
         .caption = u"Tonhöhe"_s,
         .unit = kHertz,
         .defaultText = u"800"_s,
         .maxLength = 4,
         .check = LeaveCheck::Range,
         .low = 600,
         .high = 1600,
         .checkMessage = u"Bitte geben Sie eine Zahl im Bereich von 600-1600 ein."_s,
         .linePrefix = u"A:"_s,
         .replyKey = u"A="_s},
        {.key = u"B"_s,
         .box = u"PB"_s,
         .caption = u"Tasttempo"_s,
         .unit = u"[BpM]"_s,
         .defaultText = u"80"_s,
         .maxLength = 3,
         .check = LeaveCheck::Range,
         .low = 20,
         .high = 160,
         .checkMessage = u"Bitte geben Sie eine Zahl im Bereich von 20-160 ein."_s,
         .linePrefix = u"B:"_s,
         .replyKey = u"B="_s},
        {.key = u"C"_s,
         .box = u"PC"_s,
         .caption = u"CALL"_s,
         .defaultText = u"QZ7RTM"_s,
         .maxLength = 6,
         .linePrefix = u"C:"_s,
         .width = 6,
         .replyKey = u"C="_s,
         .replyValue = ReplyValue::Text,
         .fileValue = FileValue::Text,
         .fileLength = 6},
        number(u"D"_s, u"Timer Call wdh"_s, kTenths, u"6000"_s),
        number(u"E"_s, u"Timer Sprechzeitbegrenzung"_s, kSeconds, u"36000"_s),
        number(u"F"_s, u"Timer Mindestzeit"_s, kTenths, u"20"_s),
        number(u"G"_s, u"Timer Senderhaltezeit"_s, kTenths, u"300"_s),
        number(u"H"_s, u"Timer Call wdh Standby"_s, kTenths, u"9000"_s),
        number(u"I"_s, u"Timer Voicehold"_s, kTenths, u"70"_s),
        number(u"J"_s, u"Timer Aurora"_s, kSeconds, u"3000"_s),
        accessCode(1, u"5791"_s),
        accessCode(2, u"5792"_s),
        accessCode(3, u"5793"_s),
        accessCode(4, u"5795"_s),
        accessCode(5, u"5796"_s),
        accessCode(6, u"5797"_s),
        number(u"M"_s, u"DTMF Eingabezeit"_s, kTenths, u"100"_s),
        {.key = u"N"_s,
         .box = u"PN"_s,
         .caption = u"DTMF Startzeichen"_s,
         .defaultText = u"*"_s,
         .maxLength = 1,
         .dtmfKeys = true,
         .linePrefix = u"N:"_s,
         .replyKey = u"N="_s,
         .replyValue = ReplyValue::Text,
         .replyLength = 1,
         .fileValue = FileValue::Character,
         .fileLength = 1},
        // The controller gives O as a number, the file holds it as a character.
        {.key = u"O"_s,
         .box = u"PO"_s,
         .caption = u"DTMF Open"_s,
         .defaultText = u"2"_s,
         .maxLength = 1,
         .dtmfKeys = true,
         .linePrefix = u"O:"_s,
         .replyKey = u"O="_s,
         .fileValue = FileValue::Character,
         .fileLength = 1},
        number(u"P"_s, u"Rufton"_s, kHertz, u"1750"_s),
        {.key = u"Q"_s,
         .box = u"PQ"_s,
         .caption = u"Timer sqhold"_s,
         .unit = kTenths,
         .defaultText = u"100"_s,
         .check = LeaveCheck::GreaterThanF,
         .checkMessage = u"Der Werte muss größer sein als die Timer Mindestzeit F."_s,
         .linePrefix = u"Q:"_s,
         .replyKey = u"Q="_s},
        // The controller counts the bandwidth in tens of hertz.
        {.key = u"R"_s,
         .box = u"PR"_s,
         .caption = u"Rufton-Bandbreite"_s,
         .unit = kHertz,
         .defaultText = u"30"_s,
         .check = LeaveCheck::Range,
         .low = 0,
         .high = 150,
         .checkMessage = u"Bitte geben Sie eine Zahl im Bereich von 0-150 ein."_s,
         .linePrefix = u"R:"_s,
         .replyKey = u"R="_s,
         .replyValue = ReplyValue::NumberTimesTen},
        {.key = u"T"_s,
         .box = u"PT"_s,
         .caption = u"Text Aurora"_s,
         .defaultText = u"AURORA "_s,
         .maxLength = 8,
         .linePrefix = u"T:"_s,
         .width = 8,
         .replyKey = u"T="_s,
         .replyValue = ReplyValue::Text,
         .replyLength = 8,
         .fileValue = FileValue::Text,
         .fileLength = 8},
        {.key = u"U"_s,
         .box = u"PU"_s,
         .caption = u"Text Einbruch"_s,
         .defaultText = u"EINBRUCH"_s,
         .maxLength = 8,
         .linePrefix = u"U:"_s,
         .width = 8,
         .replyKey = u"U="_s,
         .replyValue = ReplyValue::Text,
         .replyLength = 8,
         .fileValue = FileValue::Text,
         .fileLength = 8},
        // A flag byte comes as its eight bits.
        {.key = u"X"_s,
         .box = u"PX"_s,
         .caption = u"Flagbyte 1"_s,
         .defaultText = u"255"_s,
         .check = LeaveCheck::NotEditable,
         .linePrefix = u"X:"_s,
         .replyKey = u"X="_s,
         .replyValue = ReplyValue::BitText,
         .replyLength = 8,
         .fileValue = FileValue::Flag},
        {.key = u"Y"_s,
         .box = u"PY"_s,
         .caption = u"Flagbyte 2"_s,
         .defaultText = u"0"_s,
         .check = LeaveCheck::NotEditable,
         .linePrefix = u"Y:"_s,
         .replyKey = u"Y="_s,
         .replyValue = ReplyValue::BitText,
         .replyLength = 8,
         .fileValue = FileValue::Flag},
    }};
    return table;
}

// A linear search with an exact, case-sensitive match on the key. "a", "L" or a box name such as
// "PA" gives nullptr.
const Parameter *findParameter(const QString &key) {
    for (const Parameter &p : parameterTable())
        if (p.key == key)
            return &p;
    return nullptr;
}

const std::array<OtherBox, 6> &otherBoxes() {
    // The window finds these by name, so their order here is not the order of its layout.
    // "receive" has no caption, default text or tooltip.
    static const std::array<OtherBox, 6> boxes{{
        {u"PW"_s, u"Reserve 1"_s, u"frei"_s, {}},
        {u"PP1"_s, u"Reserve 2"_s, u"frei"_s, {}},
        {u"Version"_s, u"Version"_s, u"Version"_s, {}},
        {u"receive"_s, {}, {}, {}},
        {u"dateiname"_s, u"Name der Parameterdatei"_s, u"unbenannt"_s,
         u"Ordner + Dateiname der Parameterdatei"_s},
        {u"schnittstelle"_s, u"COM-Schnittstelle"_s, u"COM1"_s,
         u"An welcher COM-Schnittstelle ist Tarvik angeschlossen?"_s},
    }};
    return boxes;
}

} // namespace tarvik
