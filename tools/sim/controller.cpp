// SPDX-License-Identifier: GPL-3.0-or-later
#include "controller.h"

#include <array>
#include <cstdlib>

namespace {

// The keys in the order of the parameter reply.
const std::array<const char *, 26> keys = {"A", "B",  "C",  "D",  "E",  "F",  "G",  "H", "I",
                                           "J", "K1", "K2", "K3", "K4", "K5", "K6", "M", "N",
                                           "O", "P",  "Q",  "R",  "T",  "U",  "X",  "Y"};

// Only these single-letter keys are stored as whole numbers; C, N, O, T, U and K1 to K6 keep their
// text as sent.
bool isNumberKey(const std::string &key) {
    return key.size() == 1 && std::string("ABDEFGHIJMPQRXY").find(key) != std::string::npos;
}

// Reads base-10 digits after any leading whitespace and stops at the first other character, so
// "12ab" gives 12 and text without digits gives 0.
long leadingNumber(const std::string &text) {
    return std::strtol(text.c_str(), nullptr, 10);
}

// Gives the low eight bits, most significant first, so 5 becomes "00000101" and 255 becomes
// "11111111".
std::string bitText(long value) {
    std::string bits;
    for (int bit = 7; bit >= 0; --bit)
        bits += (value >> bit) & 1 ? '1' : '0';
    return bits;
}

// Pads with blanks on the right only; text that is already as wide or wider is returned uncut.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// A value as the parameter reply shows it.
std::string reported(const std::string &key, const std::string &value) {
    // X=255 is shown as "11111111"; R=35 is shown as "3", because integer division rounds down.
    if (key == "X" || key == "Y")
        return bitText(leadingNumber(value));
    if (key == "R")
        return std::to_string(leadingNumber(value) / 10);
    if (key == "C")
        return padded(value, 6);
    if (key == "T" || key == "U")
        return padded(value, 8);
    return value;
}

} // namespace

// K1 to K6 are the panel's fallback access codes, so that codes read from here and loaded into the
// panel ("Code aus Parameterdatei laden") are the ones the panel starts with.
Controller::Controller()
    : values_{{"A", "800"},   {"B", "80"},    {"C", "QZ7RTM"},  {"D", "6000"},     {"E", "36000"},
              {"F", "20"},    {"G", "300"},   {"H", "9000"},    {"I", "70"},       {"J", "3000"},
              {"K1", "6272"}, {"K2", "6273"}, {"K3", "6275"},   {"K4", "6277"},    {"K5", "3681"},
              {"K6", "3683"}, {"M", "100"},   {"N", "*"},       {"O", "2"},        {"P", "1750"},
              {"Q", "100"},   {"R", "30"},    {"T", "AURORA "}, {"U", "EINBRUCH"}, {"X", "255"},
              {"Y", "0"}},
      eeprom_(values_) {}

const char *Controller::versionText() {
    return "Relais-Steuerung Tarvik V1.6c ";
}

// Exact commands are matched before any other line reaches setParameter. An empty Answer means no
// reply and nothing to log.
Controller::Answer Controller::handle(const std::string &line) {
    if (line.empty())
        return {};
    if (line == "V:")
        return {reply(line, std::string(versionText()) + "\r\nOK\r\n"), {}};
    if (line == "@:")
        return {reply(line, parameterReply()), {}};
    // The arming stays set through any number of other lines until an S:; uses it up.
    if (line == "L:;") {
        storeArmed_ = true;
        return {{}, "load: ready to store"};
    }
    if (line == "S:;") {
        if (!storeArmed_)
            return {{}, "store refused: no L:; before S:;"};
        storeArmed_ = false;
        // eeprom_ is a snapshot: later parameter lines change values_ only, and summary reads the
        // snapshot.
        eeprom_ = values_;
        return {{}, "stored to EEPROM:" + summary()};
    }
    // Parameter lines never get a reply; success yields an empty event, so only "not understood"
    // reaches the log.
    return {{}, setParameter(line)};
}

// The echo is added before the CRs are stripped, so in LF-only mode "V:" with "X\r\nOK\r\n"
// becomes "V:\nX\nOK\n". Every CR is removed, including any inside values.
std::string Controller::reply(const std::string &request, std::string text) const {
    if (shape_.echo)
        text = request + "\r\n" + text;
    if (shape_.lfOnly) {
        std::string lf;
        for (char c : text)
            if (c != '\r')
                lf += c;
        text = lf;
    }
    return text;
}

std::string Controller::setParameter(const std::string &line) {
    const std::size_t colon = line.find(':');
    const std::size_t end = line.rfind(';');
    // A line must be one key character, then ':' at index 1, then a later ';'. The value runs up
    // to the last ';', so "A:9;0;" stores "9;0".
    if (colon != 1 || end == std::string::npos || end < colon)
        return "not understood";
    std::string key = line.substr(0, 1);
    std::string value = line.substr(colon + 1, end - colon - 1);
    // "K:3,1234;" becomes key K3 with value "1234"; the digit must be 1 to 6 and must be followed
    // by a comma.
    if (key == "K") {
        if (value.size() < 2 || value[0] < '1' || value[0] > '6' || value[1] != ',')
            return "not understood";
        key += value[0];
        value.erase(0, 2);
    }
    // Unknown keys are rejected, so values_ keeps exactly the keys it was built with, and the at()
    // lookups in parameterReply and summary always find them.
    if (!values_.count(key))
        return "not understood";
    // Numbers are normalised, so "0900x" is stored as "900". X and Y keep only their low byte, so
    // "300" is stored as "44".
    if (isNumberKey(key))
        value = std::to_string(key == "X" || key == "Y" ? leadingNumber(value) & 0xFF
                                                        : leadingNumber(value));
    values_[key] = value;
    return {};
}

std::string Controller::parameterReply() const {
    std::string reply = "Tarvik Parameter\r\n";
    // Keys named in shape_.reported are shown verbatim, without padding or conversion. Entries for
    // keys outside keys are never shown.
    for (const char *key : keys) {
        if (shape_.missing.count(key))
            continue;
        const auto shown = shape_.reported.find(key);
        reply += std::string(key) + "=" +
                 (shown != shape_.reported.end() ? shown->second : reported(key, values_.at(key))) +
                 "\r\n";
    }
    return reply + "OK\r\n";
}

std::string Controller::summary() const {
    std::string text;
    // Prints the stored text rather than the reported form, so R shows " R=30", not 3.
    for (const char *key : keys)
        text += std::string(" ") + key + "=" + eeprom_.at(key);
    return text;
}
