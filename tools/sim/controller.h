#pragma once

#include <map>
#include <string>

// The simulated Tarvik controller's side of the protocol, without the line: it takes one
// received line at a time (CR LF removed) and tells what to answer and what to log.
//
// Its replies are shaped for how the program cuts them:
// - the version reply starts with "Relais" and ends its text with a blank, because the
//   program's cut ends three characters before "OK";
// - the parameter reply opens with a title line, because the program cuts every value with
//   the length up to the first carriage return of the reply, and the eight-character flag
//   bit texts need that length to be eight or more;
// - C, T and U are filled with blanks to the widths the program sends them with (6, 8, 8),
//   so that the program's fixed-length cuts take the value and nothing after it.
// R: the program sends the bandwidth in hertz and multiplies what it reads by ten; the
// controller keeps the hertz it was sent and reports them in units of 10 Hz (rounded down).
class Controller {
  public:
    struct Answer {
        std::string reply;
        std::string event; // for the log, empty when there is nothing to note
    };

    Controller();

    void setCallsign(const std::string &callsign) { values_["C"] = callsign; }
    Answer handle(const std::string &line);

    static const char *versionText();
    std::string parameterReply() const;

  private:
    std::string setParameter(const std::string &line);
    std::string summary() const;

    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> eeprom_;
    bool storeArmed_ = false;
};
