// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulated controller's side of the protocol, line by line, without the line itself.

#include <map>
#include <set>
#include <string>

// The simulated Tarvik controller's side of the protocol, without the line: it takes one
// received line at a time (CR LF removed) and tells what to answer and what to log.
//
// Its replies are shaped for how the program cuts them:
// - the version reply starts with "Relais" and ends its text with a blank, because the
//   program's cut ends three characters before "OK";
// - the parameter reply opens with a title line, one entry a line;
// - C, T and U are filled with blanks to the widths the program sends them with (6, 8, 8).
// R: the program sends the bandwidth in hertz and multiplies what it reads by ten; the
// controller keeps the hertz it was sent and reports them in units of 10 Hz (rounded down).
//
// For trials it can give its replies the awkward shapes a real controller may have: the
// request line echoed first, LF alone as the line end, parameter keys left out, values shown
// as it is told.
class Controller {
  public:
    struct Answer {
        std::string reply;
        std::string event; // for the log, empty when there is nothing to note
    };

    struct Shape {
        bool echo = false;             // each reply begins with the request line it answers
        bool lfOnly = false;           // lines end with LF alone
        std::set<std::string> missing; // keys the parameter reply leaves out
        std::map<std::string, std::string> reported; // keys shown with these texts instead
    };

    Controller();

    void setCallsign(const std::string &callsign) { values_["C"] = callsign; }
    void setShape(const Shape &shape) { shape_ = shape; }
    Answer handle(const std::string &line);

    static const char *versionText();
    std::string parameterReply() const;

  private:
    std::string reply(const std::string &request, std::string text) const;
    std::string setParameter(const std::string &line);
    std::string summary() const;

    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> eeprom_;
    bool storeArmed_ = false;
    Shape shape_;
};
