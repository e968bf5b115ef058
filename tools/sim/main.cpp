// SPDX-License-Identifier: GPL-3.0-or-later
// tarvik16-sim: a simulated Tarvik controller on a pseudo-terminal, for trials and tests.
//
// It prints the device path of its end of the line on the first line of its output (and links
// it to --link PATH), then answers the program's lines until it gets SIGTERM, SIGINT or SIGHUP,
// or until its standard input closes when that is a pipe (so it does not outlive a parent that
// started it through one). Options for trials of the program's failure handling make it answer
// wrongly or not at all.

#include "controller.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char usage[] =
    "Aufruf: tarvik16-sim [Optionen]\n"
    "Spielt eine Steuerung Tarvik (Firmware 1.6) auf einem Pseudo-Terminal und nennt dessen\n"
    "Gerät in der ersten Ausgabezeile.\n"
    "  --link PFAD        PFAD zu einem symbolischen Verweis auf die Leitung machen\n"
    "  --log DATEI        jede empfangene Zeile in DATEI schreiben: \"rx\", ihre Bytes\n"
    "                     hexadezimal, dann lesbar; Notizen der Steuerung beginnen mit \"ev\"\n"
    "  --callsign TEXT    mit diesem Rufzeichen beginnen (Parameter C)\n"
    "  --silent           nie antworten\n"
    "  --slow MS          vor jedem Zeichen einer Antwort MS Millisekunden warten\n"
    "  --split            O und K des abschließenden OK getrennt senden, 150 ms auseinander\n"
    "  --garbage          mit Zufallsbytes antworten, die nie OK enthalten\n"
    "  --overlong         mit 70000 Bytes ohne OK antworten\n"
    "  --hangup-after N   nach N Bytes an Antworten verschwinden (die Leitung schließen)\n"
    "  --echo             jede Antwort mit der Anfragezeile beginnen, die sie beantwortet\n"
    "  --lf               die Zeilen der Antwort nur mit LF beenden\n"
    "  --missing KEYS     die Schlüssel KEYS (etwa D,K3,Y) in der Parameterantwort weglassen\n"
    "  --report KEY=TEXT  TEXT als Wert von KEY in der Parameterantwort zeigen, was immer er\n"
    "                     hält (eine Zahl außerhalb jedes Bereichs, einen Text wie ein\n"
    "                     Schlüssel)\n"
    "  --help             diese Hilfe zeigen und enden\n";

// A hangupAfter of -1 turns the hang-up off; slowMs 0 means no delay.
struct Options {
    std::string link;
    std::string log;
    std::string callsign;
    bool silent = false;
    int slowMs = 0;
    bool split = false;
    bool garbage = false;
    bool overlong = false;
    long hangupAfter = -1;
    Controller::Shape shape;
};

// Set only by the signal handler; the main loop checks it before every poll.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

// Reports errno as it stands at the call, so it must come right after the failing system call.
[[noreturn]] void fail(const std::string &what) {
    std::fprintf(stderr, "tarvik16-sim: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// "D,K3,Y" gives {"D","K3","Y"}; duplicates collapse, and an empty text yields one empty key.
std::set<std::string> keyList(const std::string &text) {
    std::set<std::string> keys;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        keys.insert(text.substr(start, comma - start));
    keys.insert(text.substr(start));
    return keys;
}

Options parseOptions(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but is last falls through to the usage text and exit code
        // 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--link" && hasValue)
            options.link = argv[++i];
        else if (arg == "--log" && hasValue)
            options.log = argv[++i];
        else if (arg == "--callsign" && hasValue)
            options.callsign = argv[++i];
        else if (arg == "--slow" && hasValue)
            options.slowMs = std::atoi(argv[++i]);
        else if (arg == "--hangup-after" && hasValue)
            options.hangupAfter = std::atol(argv[++i]);
        else if (arg == "--missing" && hasValue)
            options.shape.missing = keyList(argv[++i]);
        else if (arg == "--report" && hasValue && std::strchr(argv[i + 1], '=')) {
            const std::string entry = argv[++i];
            const std::size_t equals = entry.find('=');
            options.shape.reported[entry.substr(0, equals)] = entry.substr(equals + 1);
        } else if (arg == "--echo")
            options.shape.echo = true;
        else if (arg == "--lf")
            options.shape.lfOnly = true;
        else if (arg == "--silent")
            options.silent = true;
        else if (arg == "--split")
            options.split = true;
        else if (arg == "--garbage")
            options.garbage = true;
        else if (arg == "--overlong")
            options.overlong = true;
        else {
            // --help prints to stdout and exits 0; any other unknown argument prints to stderr and
            // exits 2.
            std::fputs(usage, arg == "--help" ? stdout : stderr);
            std::exit(arg == "--help" ? 0 : 2);
        }
    }
    return options;
}

std::string hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        // Two lowercase digits per byte, high nibble first, so CR becomes "0d".
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

std::string readable(const std::string &bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\\')
            text += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            text += char(c);
        else {
            // "\x" plus two hex digits is four characters, so the fifth byte holds the terminator.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        }
    }
    return text;
}

// Replies waiting for their time on the line.
struct Chunk {
    std::string bytes;
    Clock::time_point due;
};

class Simulator {
  public:
    explicit Simulator(const Options &options) : options_(options) {
        if (!options.callsign.empty())
            controller_.setCallsign(options.callsign);
        controller_.setShape(options.shape);
        if (!options.log.empty()) {
            // The log is truncated on each start, and a failure to open it ends the program.
            log_ = std::fopen(options.log.c_str(), "w");
            if (!log_)
                fail(options.log);
        }
    }

    ~Simulator() {
        if (log_)
            std::fclose(log_);
    }

    // Takes what the program sent and answers each complete line.
    void received(const char *bytes, std::size_t count) {
        // Bytes are kept across reads until a '\n' arrives. Each handled line includes its '\n',
        // and a line ended by CR alone stays pending.
        pending_.append(bytes, count);
        std::size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            handleLine(pending_.substr(0, end + 1));
            pending_.erase(0, end + 1);
        }
    }

    // How to wait for the line: for its readiness to take a reply byte that is due, or for
    // the time until the next one falls due (-1: none waits). Judged on one reading of the
    // clock, so that a byte cannot fall due between the two and be waited for without end.
    struct Wait {
        bool output;
        int timeoutMs;
    };
    Wait nextWait() const {
        if (queue_.empty())
            return {false, -1};
        const Clock::time_point now = Clock::now();
        if (queue_.front().due <= now)
            return {true, -1};
        // Rounded up, so poll does not wake before the byte is due: 0.4 ms left waits 1 ms.
        return {false, int(std::chrono::ceil<milliseconds>(queue_.front().due - now).count())};
    }

    // Writes what is due; false once the line is to vanish.
    bool send(int line) {
        // Chunks are written only when due. A partial write leaves its rest at the front and
        // returns, so the loop waits for POLLOUT again.
        while (!queue_.empty() && queue_.front().due <= Clock::now()) {
            std::string &bytes = queue_.front().bytes;
            std::size_t count = bytes.size();
            if (options_.hangupAfter >= 0)
                count = std::min<std::size_t>(count, options_.hangupAfter - sent_);
            const ssize_t written = count ? ::write(line, bytes.data(), count) : 0;
            // The controller's end is non-blocking, so a full line shows up as EAGAIN and is
            // retried at the next readiness.
            if (written < 0) {
                if (errno != EAGAIN && errno != EINTR)
                    fail("write");
                return true;
            }
            sent_ += written;
            bytes.erase(0, written);
            if (options_.hangupAfter >= 0 && sent_ >= options_.hangupAfter) {
                note("ev hangup after " + std::to_string(sent_) + " reply bytes");
                return false;
            }
            if (!bytes.empty())
                return true;
            queue_.pop_front();
        }
        return true;
    }

  private:
    void handleLine(const std::string &line) {
        note("rx " + hex(line) + " " + readable(line));
        // Every line handed in ends with '\n', so dropping the last character is safe; a CR before
        // it is dropped too.
        std::string text = line.substr(0, line.size() - 1);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const Controller::Answer answer = controller_.handle(text);
        if (!answer.event.empty())
            note("ev " + answer.event);
        // With --silent the events are still logged, but nothing is queued.
        if (!answer.reply.empty() && !options_.silent)
            queueReply(answer.reply);
    }

    void queueReply(std::string reply) {
        if (options_.garbage) {
            std::uniform_int_distribution<int> byte(0, 255);
            reply.clear();
            // Bytes equal to 'O' are skipped, so the 64 bytes can never contain "OK". The fixed
            // seed gives the same bytes on every run.
            while (reply.size() < 64) {
                const char c = char(byte(random_));
                if (c != 'O')
                    reply += c;
            }
        } else if (options_.overlong) {
            reply.clear();
            // Ten thousand 7-byte entries make exactly 70000 bytes, ending without OK.
            while (reply.size() < 70000)
                reply += "A=800\r\n";
        }
        // A new reply starts no earlier than the last queued chunk, so replies never overtake each
        // other.
        Clock::time_point due = queue_.empty() ? Clock::now() : queue_.back().due;
        if (options_.slowMs > 0) {
            // Even the first byte waits: with --slow 10, three bytes fall due at +10, +20 and +30
            // ms. Slow takes precedence over split.
            for (char c : reply) {
                due += milliseconds(options_.slowMs);
                queue_.push_back({std::string(1, c), due});
            }
        } else if (options_.split && reply.size() >= 4 &&
                   reply.compare(reply.size() - 4, 4, "OK\r\n") == 0) {
            // Keeps the "O", so "...OK\r\n" goes out as "...O" and then "K\r\n" 150 ms later.
            // Garbage and overlong replies never end in OK, so split leaves them whole.
            queue_.push_back({reply.substr(0, reply.size() - 3), due});
            queue_.push_back({"K\r\n", due + milliseconds(150)});
        } else {
            queue_.push_back({reply, due});
        }
    }

    void note(const std::string &text) {
        if (!log_)
            return;
        std::fprintf(log_, "%s\n", text.c_str());
        // Flushing each note lets the log be read while the simulator runs.
        std::fflush(log_);
    }

    Options options_;
    Controller controller_;
    std::FILE *log_ = nullptr;
    std::string pending_;
    std::deque<Chunk> queue_;
    long sent_ = 0;
    std::minstd_rand random_{16};
};

// Opens the pseudo-terminal: the controller's end (returned) and the program's end, whose path
// goes to slavePath. The simulator holds the program's end open as well, so that the line
// stays up between the program's openings instead of hanging up.
int openLine(std::string &slavePath, int &slaveHold) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        fail("pseudo-terminal");
    slavePath = ptsname(master);
    slaveHold = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (slaveHold < 0)
        fail(slavePath);
    // Raw mode on the program's end stops the line discipline from echoing or translating CR and
    // LF.
    termios settings{};
    tcgetattr(slaveHold, &settings);
    cfmakeraw(&settings);
    cfsetspeed(&settings, B9600);
    tcsetattr(slaveHold, TCSANOW, &settings);
    // Non-blocking, so the reads and writes in the loop never stall the poll cycle.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

bool stdinIsPipe() {
    struct stat status {};
    // Sockets count as pipes too, so stdin is watched for closing whether the parent used a pipe
    // or a socket pair.
    return fstat(STDIN_FILENO, &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

} // namespace

int main(int argc, char **argv) {
    const Options options = parseOptions(argc, argv);
    Simulator simulator(options);

    std::string slavePath;
    int slaveHold = -1;
    const int line = openLine(slavePath, slaveHold);
    if (!options.link.empty()) {
        struct stat status {};
        // Only an existing symbolic link is replaced; any other file at the path makes symlink
        // fail, and the program exits.
        if (lstat(options.link.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
            unlink(options.link.c_str());
        if (symlink(slavePath.c_str(), options.link.c_str()) != 0)
            fail(options.link);
    }
    // Printed only after the link exists, so whoever reads this first line can use either path.
    std::printf("%s\n", slavePath.c_str());
    std::fflush(stdout);

    struct sigaction action {};
    // No SA_RESTART is set, so a signal interrupts poll with EINTR and the loop then sees
    // stopRequested.
    action.sa_handler = requestStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // With SIGPIPE ignored, a failed write comes back as an errno that send() can report instead
    // of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    const bool watchStdin = stdinIsPipe();
    while (!stopRequested) {
        const Simulator::Wait wait = simulator.nextWait();
        // Reading is always watched; POLLOUT only when a byte is due, otherwise the timeout wakes
        // the loop at the next due time.
        pollfd fds[2] = {{line, short(POLLIN | (wait.output ? POLLOUT : 0)), 0},
                         {STDIN_FILENO, POLLIN, 0}};
        // A count of 1 leaves the stdin entry out of the poll.
        if (poll(fds, watchStdin ? 2 : 1, wait.timeoutMs) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        if (fds[0].revents & POLLIN) {
            char bytes[4096];
            const ssize_t count = read(line, bytes, sizeof bytes);
            // Zero and errors are ignored here; the next poll tries again.
            if (count > 0)
                simulator.received(bytes, std::size_t(count));
        }
        if (watchStdin && fds[1].revents) {
            char bytes[256];
            // Whatever arrives on stdin is discarded; end of file or an error ends the loop.
            if (read(STDIN_FILENO, bytes, sizeof bytes) <= 0)
                break;
        }
        // Called on every pass, including timeout wake-ups, because send writes only what is due
        // by then.
        if (!simulator.send(line))
            break;
    }

    close(slaveHold);
    close(line);
    // The link is removed on a normal end, so a stale link does not point at a terminal that is
    // gone.
    if (!options.link.empty())
        unlink(options.link.c_str());
    return 0;
}
