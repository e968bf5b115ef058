// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/play_command.h"

#include "common/error_trap.h"
#include "common/text_files.h"
#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
#include "ctl/release_wait.h"
#include "panel/command_catalogue.h"
#include "panel/panel_startup.h"
#include "platform/hamlib_keyer.h"
#include "platform/prompts.h"
#include "platform/serial_port.h"
#include "platform/termination_signals.h"
#include "player/player.h"
#include "station/station_keyer.h"
#include "station/station_settings.h"
#include "station/station_settings_notice.h"

#include <QEventLoop>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// The panel's controls as plain values.
class PlainControls : public PlayerControls {
  public:
    // The settings are copied in. A flag counts as ticked only when it equals 1; any other value
    // means not ticked.
    explicit PlainControls(const AccessCodeSettings &settings) : settings_(settings) {}

    bool pttTicked() const override { return settings_.ptt == 1; }
    QString portText() const override { return settings_.port; }
    bool highspeedTicked() const override { return settings_.highspeed == 1; }
    int pauseValue() const override { return settings_.pause; }
    // The start character and the access codes that composeSequence puts around each code.
    PanelEntries entries() const { return {settings_.startCharacter, settings_.accessCodes}; }
    // The text starts empty and is set by the player; runPlay prints it after each sequence.
    QString sendText() const override { return codesend_; }
    void setSendText(const QString &text) override { codesend_ = text; }
    // Nothing is drawn, because there is no window.
    void repaint() override {}

  private:
    AccessCodeSettings settings_;
    QString codesend_;
};

// Notes whether the keying port failed, so that the exit status can tell the port's failure
// from the sound's.
class WatchedPort : public SerialPort {
  public:
    // The wrapper forwards every call to the real keying port, so the keyer behaves as before
    // while failures are noted.
    explicit WatchedPort(SerialPort &port) : port_(port) {}
    void open(const QString &name, const PortSettings &settings) override {
        watch([&] { port_.open(name, settings); });
    }
    bool isOpen() const override { return port_.isOpen(); }
    void setRts(bool high) override {
        watch([&] { port_.setRts(high); });
    }
    void setDtr(bool high) override {
        watch([&] { port_.setDtr(high); });
    }
    void write(const QByteArray &bytes) override {
        watch([&] { port_.write(bytes); });
    }
    QByteArray readAll() override {
        QByteArray bytes;
        watch([&] { bytes = port_.readAll(); });
        return bytes;
    }
    void clearInput() override {
        watch([&] { port_.clearInput(); });
    }
    bool waitForInput(int timeoutMs) override {
        bool arrived = false;
        watch([&] { arrived = port_.waitForInput(timeoutMs); });
        return arrived;
    }
    void close() override {
        watch([&] { port_.close(); });
    }

    // Once set, the flag is never cleared. runPlay returns after the first sequence that fails, so
    // no later sequence can leave it stale.
    bool failed = false;

  private:
    // Any exception sets the flag and is thrown on unchanged, so callers still see the original
    // failure.
    void watch(const std::function<void()> &call) {
        try {
            call();
        } catch (...) {
            failed = true;
            throw;
        }
    }
    SerialPort &port_;
};

} // namespace

// The steps are: load the access-code settings as the panel's start does, apply the options, then
// play each operand as one sequence. The first sequence that does not end cleanly ends the
// command.
int runPlay(const CtlArguments &arguments, CtlSeams &seams) {
    // Any failure counted while loading, under the panel's "Form-Load" module text, gives File
    // (5).
    ErrorTrap startup(seams.prompts, u"Fehler im Modul Form-Load "_s);
    // The --codes path is used as given. Otherwise DTMF_CODE.INI is looked up in the working
    // folder with any letter case.
    const QString codesFile = arguments.codesFile.isEmpty()
                                  ? findFileAnyCase(kAccessCodeFileName, seams.workingFolder)
                                  : arguments.codesFile;
    const StartupValues values = panelStartupValues(codesFile, startup);
    AccessCodeSettings settings = startupSettings(values, {}, startup);
    if (startup.failureCount() != 0)
        return exit_status::File;
    // Only the options that were given replace stored values; a given true or false becomes 1 or
    // 0.
    if (arguments.ptt)
        settings.ptt = *arguments.ptt ? 1 : 0;
    if (!arguments.port.isEmpty())
        settings.port = arguments.port;
    if (arguments.highspeed)
        settings.highspeed = *arguments.highspeed ? 1 : 0;
    if (arguments.pause)
        settings.pause = *arguments.pause;

    PlainControls controls(settings);
    // The keyer writes through WatchedPort, so a keying port failure can later be told apart from
    // a sound failure.
    WatchedPort port(seams.pttPort);
    Player player(
        seams.sound,
        [&port](const StationSettings &station, const QString &name) {
            return makeStationKeyer(station, name, port);
        },
        seams.transmitter);
    // A wait limit of zero means a transmitter held by another program gives Busy at once instead
    // of waiting.
    if (arguments.noWait)
        player.setWaitLimit(std::chrono::milliseconds(0));
    // Said once a sequence, so that the operator knows whom the script waits for.
    QObject::connect(&player, &Player::waiting, [&seams](const QString &holder) {
        seams.prompts.information(holder.isEmpty() ? u"wartet auf den Sender"_s
                                                   : u"wartet auf den Sender: "_s + holder);
    });
    // Ending the program from outside releases the transmitter first, as on the panel.
    bool stopped = false;
    // The handler lives until runPlay returns. It marks the stop and asks the player to release,
    // so the transmitter is let go before the program ends.
    const TerminationSignals termination([&] {
        stopped = true;
        player.stop();
    });
    StationSettingsNotice notice(seams.prompts);
    for (const QString &code : arguments.operands) {
        // The stored settings as they are now, each overridden by its option.
        const StoredStation station = overridden(readStationSettings(), arguments.station);
        if (!notice.admits(station))
            return exit_status::File;
        // The connection uses `sequence` as its context, so it is removed when the loop is
        // destroyed at the end of the iteration. Each sequence therefore has exactly one live
        // handler.
        QEventLoop sequence;
        SequenceEnd end;
        QObject::connect(&player, &Player::finished, &sequence, [&](const SequenceEnd &ended) {
            end = ended;
            sequence.quit();
        });
        // CAT keys nothing without a rig to drive: refused before anything plays.
        if (controls.pttTicked() && station.settings.keying == StationSettings::Keying::Cat &&
            !catModelFor(station.settings.catModel, station.settings.catPort)) {
            reportSequenceEnd(seams.prompts, {SequenceEnd::Way::Failed,
                                              SequenceEnd::Keying::Failed,
                                              {missingCatModel(station.settings.catPort)}});
            return exit_status::File;
        }
        player.play(composeSequence(code, controls.entries()), controls, station.settings);
        // The loop runs only while the player is playing. Calling quit on a loop that is not yet
        // running does not stop a later exec, so a sequence that already ended must not enter the
        // loop.
        if (player.isPlaying())
            sequence.exec();
        // What sounded: the whole sequence, or the part before a failure or a stop.
        if (!controls.sendText().isEmpty())
            seams.output(controls.sendText().toLocal8Bit() + '\n');
        // The stop is checked before the other outcomes, so Ctrl+C gives 130 even when the
        // sequence also failed.
        if (stopped) {
            // A stop reports nothing but a transmitter that may still be keyed.
            SequenceEnd keyed{end.way, end.keying, {}};
            for (const Failure &failure : end.failures)
                if (failure.mayLeaveKeyed())
                    keyed.failures.append(failure);
            reportSequenceEnd(seams.prompts, keyed);
            return statusAfterReleases(seams.prompts, exit_status::Stopped);
        }
        reportSequenceEnd(seams.prompts, end);
        // Busy is checked before the failures, so it keeps its own status, 7.
        if (end.way == SequenceEnd::Way::Busy)
            return statusAfterReleases(seams.prompts, exit_status::Busy);
        if (!end.failures.isEmpty())
            return statusAfterReleases(seams.prompts,
                                       port.failed ? exit_status::Port : exit_status::OtherFailure);
    }
    // Reached only when every code played without a failure, a stop or a busy transmitter.
    return statusAfterReleases(seams.prompts, exit_status::Success);
}

} // namespace tarvik
