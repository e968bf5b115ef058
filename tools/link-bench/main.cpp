// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the controller link (run through bench/link; asserts nothing):
//   tarvik16-link-bench [RUNS]
// 1. CPU time the program uses while it waits 5 s for a reply that never comes (the simulated
//    controller with --silent): the port's own wait, and the reply wait of the operations.
// 2. The send of the 26 parameter lines from the window's button: the time from the click to
//    the last byte on the pseudo-terminal and to the end of the click, against the time those
//    bytes need on a 9600-baud line; RUNS sends (default 20), median, minimum and maximum.

#include "parameters/parameter_table.h"
#include "parameters/parameter_window.h"
#include "parameters/reply_wait.h"
#include "parameters/send_line.h"
#include "platform/failure.h"
#include "platform/numeric_locale.h"
#include "platform/prompts.h"
#include "platform/qt_serial_port.h"
#include "station/com_ports.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tarvik;
using Clock = std::chrono::steady_clock;

namespace {

// Reports go to stderr; nothing is ever asked.
class StderrPrompts : public Prompts {
  public:
    void message(Icon icon, const QString &title, const QString &text) override {
        if (icon == Icon::Critical)
            std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QList<FileFilter> &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QList<FileFilter> &, const QString &) override {
        return {};
    }
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void measureCpu(const char *what, const std::function<void()> &wait) {
    QElapsedTimer wall;
    const double before = cpuSeconds();
    wall.start();
    wait();
    const double cpu = cpuSeconds() - before;
    const double seconds = double(wall.elapsed()) / 1000.0;
    std::printf("%-34s wall %.2f s  CPU %.1f ms  = %.3f %% of one core\n", what, seconds,
                cpu * 1000.0, 100.0 * cpu / seconds);
}

void cpuDuringSilentWait() {
    QProcess simulator;
    simulator.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvik16-sim"),
                    {QStringLiteral("--silent")});
    if (!simulator.waitForStarted(5000) || !simulator.waitForReadyRead(5000))
        qFatal("tarvik16-sim did not start");
    qputenv("TARVIK_COM1", simulator.readLine().trimmed());

    QtSerialPort port(comDevicePath);
    port.open(QStringLiteral("COM1"), PortSettings::controllerLink());
    port.write("V:\r\n");
    measureCpu("port wait, 5 s, silent peer:", [&] { port.waitForInput(5000); });
    measureCpu("reply wait, 5 s limit, silent peer:", [&] {
        try {
            awaitReply(
                port, QStringLiteral("COM1"), {.limit = std::chrono::seconds(5)},
                [](const QString &) {}, [] { return false; });
        } catch (const Failure &) {
        }
    });
    port.close();
    simulator.terminate();
    simulator.waitForFinished(3000);
}

// The far end of a pseudo-terminal, read by a thread of its own that notes when the last of
// the expected bytes arrived.
class FarEnd {
  public:
    FarEnd() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            qFatal("no pseudo-terminal");
        path_ = ptsname(master_);
        // Held open so that the line stays up between the program's openings.
        hold_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
        termios raw{};
        tcgetattr(hold_, &raw);
        cfmakeraw(&raw);
        tcsetattr(hold_, TCSANOW, &raw);
    }
    ~FarEnd() {
        ::close(hold_);
        ::close(master_);
    }

    const std::string &path() const { return path_; }

    // Reads until `count` bytes came or a second passes without any; the time of the last.
    std::thread expect(std::size_t count, Clock::time_point &last, std::size_t &received) {
        return std::thread([this, count, &last, &received] {
            received = 0;
            while (received < count) {
                pollfd fd{master_, POLLIN, 0};
                if (poll(&fd, 1, 1000) <= 0)
                    break;
                char bytes[4096];
                const ssize_t n = ::read(master_, bytes, sizeof bytes);
                if (n <= 0)
                    break;
                received += std::size_t(n);
                last = Clock::now();
            }
        });
    }

  private:
    int master_ = -1;
    int hold_ = -1;
    std::string path_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void sendTimes(int runs) {
    FarEnd line;
    qputenv("TARVIK_COM1", QByteArray::fromStdString(line.path()));
    StderrPrompts prompts;
    ParameterWindow window(prompts);
    QPushButton *send =
        window.findChild<QPushButton *>(QStringLiteral("Daten_in_Tarvik_speichern"));

    std::size_t bytes = 0;
    for (const Parameter &parameter : parameterTable())
        bytes += std::size_t(sendLine(parameter, window.text(parameter.key)).size());
    std::vector<double> toLastByte;
    std::vector<double> toReturn;
    std::size_t received = 0;
    for (int run = 0; run < runs; ++run) {
        Clock::time_point last{};
        std::thread reader = line.expect(bytes, last, received);
        const Clock::time_point click = Clock::now();
        send->click();
        const Clock::time_point returned = Clock::now();
        reader.join();
        if (received != bytes) {
            std::fprintf(stderr, "run %d: %zu bytes arrived, %zu expected\n", run, received, bytes);
            continue;
        }
        toLastByte.push_back(std::chrono::duration<double, std::milli>(last - click).count());
        toReturn.push_back(std::chrono::duration<double, std::milli>(returned - click).count());
    }
    if (toLastByte.empty())
        return;
    const double lineTime = double(bytes) * 10.0 / 9600.0 * 1000.0;
    std::printf("send of the 26 lines, %zu bytes, %zu runs:\n", bytes, toLastByte.size());
    std::printf("  on a 9600-baud line they need        %.1f ms\n", lineTime);
    std::printf("  click to last byte on the line       median %.2f ms  (%.2f-%.2f)  = %.4f of "
                "the line time\n",
                median(toLastByte), *std::min_element(toLastByte.begin(), toLastByte.end()),
                *std::max_element(toLastByte.begin(), toLastByte.end()),
                median(toLastByte) / lineTime);
    std::printf("  click to its end (port closed)       median %.2f ms  (%.2f-%.2f)\n",
                median(toReturn), *std::min_element(toReturn.begin(), toReturn.end()),
                *std::max_element(toReturn.begin(), toReturn.end()));
}

} // namespace

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarvik::useCNumericLocale();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    cpuDuringSilentWait();
    sendTimes(runs);
    return 0;
}
