// SPDX-License-Identifier: GPL-3.0-or-later
// Plays command sequences through the panel's player and the real sound output:
//   tarvik16-play [--highspeed] [--pause N] [--start C] [--codes c1,...,c6] [--device D]
//                 [--hold] [--ptt] [--ptt-method stand-in|cat|cm108] [--rigctld HOST:PORT]
//                 [--rigctld-log FILE] [--hidraw FIFO] [--tx-delay MS] [--tx-tail MS] CODE...
// No transmitter is keyed. With --ptt the player keys by the method given and the tool notes
// when the device changed state (see keying_watch.h): a stand-in keyer (what RTS and DTR do),
// CAT through Hamlib to a rigctld that logs with time stamps, or CM108 into a FIFO standing in
// for /dev/hidrawN. For each command code it prints one tab-separated line:
//   sequence shown, run (click to the end, with --ptt to the unkey), ideal (tones and gaps),
//   PTT lead (key to the first tone sounding), tail (the last tone's end to the unkey),
//   start to keyed, start to the first tone sounding
// in milliseconds, counted from the moment the sequence is handed to the player (a click on the
// panel); lead, tail and start to keyed are "-" without --ptt. When a tone sounded is taken from
// the position the output reports, counted back to the tone's first or last sample. Failures go to
// stderr and make the exit status 1.

#include "panel/command_catalogue.h"
#include "platform/alsa_messages.h"
#include "platform/failure.h"
#include "platform/file_transmitter_lock.h"
#include "platform/numeric_locale.h"
#include "platform/prompts.h"
#include "platform/system_sound_output.h"
#include "player/player.h"
#include "player/sequence_sound.h"
#include "station/station_settings.h"

#include "keying_watch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <optional>

using namespace tarvik;

namespace {

// Reports go to stderr; nothing is ever asked.
class StderrPrompts : public Prompts {
  public:
    void message(Icon, const QString &title, const QString &text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        ++reports;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QList<FileFilter> &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QList<FileFilter> &, const QString &) override {
        return {};
    }

    int reports = 0;
};

class Controls : public PlayerControls {
  public:
    bool pttTicked() const override { return ptt; }
    QString portText() const override { return QStringLiteral("COM1"); }
    bool highspeedTicked() const override { return highspeed; }
    int pauseValue() const override { return pause; }
    PanelEntries entries() const { return panelEntries; }
    QString sendText() const override { return codesend; }
    void setSendText(const QString &text) override { codesend = text; }
    void repaint() override {}

    bool ptt = false;
    bool highspeed = false;
    int pause = 1;
    PanelEntries panelEntries;
    QString codesend;
};

QString milliseconds(double ms) {
    return QString::number(ms, 'f', 1);
}

// Plays the codes one after the other, each when the one before has ended.
class Run {
  public:
    Run(SystemSoundOutput &sound, Controls &controls, const StationSettings &station,
        QStringList codes, KeyingWatch &watch, StderrPrompts &prompts)
        : output_(sound), controls_(controls), station_(station), codes_(std::move(codes)),
          watch_(watch),
          player_(
              sound,
              [this](const StationSettings &, const QString &) { return watch_.makeKeyer(); },
              transmitter_) {
        QObject::connect(&output_, &SoundOutput::played, &player_,
                         [this](qint64 frames) { notePlayed(frames); });
        QObject::connect(&player_, &Player::finished, &player_,
                         [this, &prompts](const SequenceEnd &end) {
                             reportSequenceEnd(prompts, end);
                             printAndGoOn();
                         });
    }

    void next() {
        if (codes_.isEmpty()) {
            QCoreApplication::quit();
            return;
        }
        firstToneSounded_.reset();
        lastToneSounded_.reset();
        controls_.codesend.clear();
        const QString code = codes_.takeFirst();
        expected_ = sequenceSound(composeSequence(code, controls_.entries()), controls_.highspeed,
                                  controls_.pause);
        clock_.start();
        startedAt_ = std::chrono::steady_clock::now();
        player_.play(composeSequence(code, controls_.entries()), controls_, station_);
    }

  private:
    // When the first tone began and the last one ended: a report that finds a moment passed
    // counts back from how far the output has played since.
    void notePlayed(qint64 frames) {
        if (expected_.toneStarts.isEmpty())
            return;
        const qint64 lead = expected_.format.framesIn(
            Player::kKeyMargin + std::chrono::milliseconds(station_.txDelayMs));
        const qint64 gap = expected_.format.framesIn(kGapStep * controls_.pause);
        const qint64 end = lead + expected_.samples.size() / expected_.format.frameBytes() - gap;
        const qint64 now = clock_.nsecsElapsed();
        const auto before = [&](qint64 moment) {
            return now - (frames - moment) * 1'000'000'000 / expected_.format.sampleRate;
        };
        if (!firstToneSounded_ && frames > lead)
            firstToneSounded_ = before(lead);
        if (!lastToneSounded_ && frames >= end)
            lastToneSounded_ = before(end);
    }

    // When the device was first keyed in this sequence and released after, on the run's clock.
    std::pair<std::optional<qint64>, std::optional<qint64>> keyedAndReleased() const {
        std::optional<qint64> keyed;
        for (const KeyingChange &change : watch_.changes()) {
            if (change.when < startedAt_)
                continue;
            const qint64 at = std::chrono::nanoseconds(change.when - startedAt_).count();
            if (change.keyed && !keyed)
                keyed = at;
            else if (!change.keyed && keyed)
                return {keyed, at};
        }
        return {keyed, std::nullopt};
    }

    // A device may show the release a little after the sequence ended: it is waited for.
    std::pair<std::optional<qint64>, std::optional<qint64>> awaitRelease() const {
        const QDeadlineTimer patience(1000);
        for (;;) {
            const auto moments = keyedAndReleased();
            if (!moments.first || moments.second || patience.hasExpired())
                return moments;
            QThread::msleep(5);
        }
    }

    void printAndGoOn() {
        const auto [keyed, unkeyed] = awaitRelease();
        const double run = double(unkeyed.value_or(clock_.nsecsElapsed())) / 1e6;
        const double ideal = 1000.0 *
                             double(expected_.samples.size() / expected_.format.frameBytes()) /
                             expected_.format.sampleRate;
        QString lead = QStringLiteral("-");
        QString tail = QStringLiteral("-");
        if (keyed && unkeyed && firstToneSounded_ && lastToneSounded_) {
            lead = milliseconds(double(*firstToneSounded_ - *keyed) / 1e6);
            tail = milliseconds(double(*unkeyed - *lastToneSounded_) / 1e6);
        }
        const QString toKeyed = keyed ? milliseconds(double(*keyed) / 1e6) : QStringLiteral("-");
        const QString toTone = firstToneSounded_ ? milliseconds(double(*firstToneSounded_) / 1e6)
                                                 : QStringLiteral("-");
        QTextStream(stdout) << controls_.codesend << '\t' << milliseconds(run) << '\t'
                            << milliseconds(ideal) << '\t' << lead << '\t' << tail << '\t'
                            << toKeyed << '\t' << toTone << Qt::endl;
        next();
    }

    SystemSoundOutput &output_;
    Controls &controls_;
    const StationSettings &station_;
    QStringList codes_;
    KeyingWatch &watch_;
    QElapsedTimer clock_;
    std::chrono::steady_clock::time_point startedAt_;
    FileTransmitterLock transmitter_{QStringLiteral("tarvik16-play")};
    Player player_;
    SequenceSound expected_;
    std::optional<qint64> firstToneSounded_;
    std::optional<qint64> lastToneSounded_;
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    tarvik::useCNumericLocale();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays DTMF command sequences on the sound output; keys no transmitter."));
    parser.addHelpOption();
    const QCommandLineOption highspeed(QStringLiteral("highspeed"),
                                       QStringLiteral("Short tones (clips 201 to 216)."));
    const QCommandLineOption pause(QStringLiteral("pause"),
                                   QStringLiteral("Gap after each tone in steps, 1 to 10."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Start character."),
                                   QStringLiteral("C"), QStringLiteral("*"));
    const QCommandLineOption codes(
        QStringLiteral("codes"), QStringLiteral("The six access codes, separated by commas."),
        QStringLiteral("c1,...,c6"), QStringLiteral("6272,6273,6275,6277,3681,3683"));
    const QCommandLineOption device(QStringLiteral("device"), QStringLiteral("ALSA device."),
                                    QStringLiteral("D"), QStringLiteral("default"));
    const QCommandLineOption hold(
        QStringLiteral("hold"),
        QStringLiteral("Hold the output between commands from the start, as the panel does."));
    const QCommandLineOption ptt(
        QStringLiteral("ptt"),
        QStringLiteral("Key the transmitter and print the PTT lead and tail."));
    const QCommandLineOption method(
        QStringLiteral("ptt-method"),
        QStringLiteral("stand-in (a keyer that notes when it is keyed, as RTS and DTR are), cat "
                       "(needs --rigctld and --rigctld-log) or cm108 (needs --hidraw)."),
        QStringLiteral("M"), QStringLiteral("stand-in"));
    const QCommandLineOption rigctld(
        QStringLiteral("rigctld"),
        QStringLiteral("Address of a rigctld -m 1 -P RIG, for Hamlib's network model."),
        QStringLiteral("HOST:PORT"));
    const QCommandLineOption rigctldLog(QStringLiteral("rigctld-log"),
                                        QStringLiteral("That rigctld's log (-vvvvv -Z)."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption hidraw(QStringLiteral("hidraw"),
                                    QStringLiteral("A FIFO standing in for /dev/hidrawN."),
                                    QStringLiteral("FIFO"));
    const QCommandLineOption txDelay(QStringLiteral("tx-delay"),
                                     QStringLiteral("Keyed to the first tone, 0 to 1000 ms."),
                                     QStringLiteral("MS"), QStringLiteral("150"));
    const QCommandLineOption txTail(QStringLiteral("tx-tail"),
                                    QStringLiteral("Keyed after the last gap, 0 to 1000 ms."),
                                    QStringLiteral("MS"), QStringLiteral("0"));
    parser.addOptions({highspeed, pause, start, codes, device, hold, ptt, method, rigctld,
                       rigctldLog, hidraw, txDelay, txTail});
    parser.addPositionalArgument(QStringLiteral("CODE"),
                                 QStringLiteral("Command codes such as 11 or \"3*\"."));
    parser.process(app);

    Controls controls;
    controls.ptt = parser.isSet(ptt);
    controls.highspeed = parser.isSet(highspeed);
    bool pauseOk = false;
    controls.pause = parser.value(pause).toInt(&pauseOk);
    const QStringList accessCodes = parser.value(codes).split(QLatin1Char(','));
    StationSettings station;
    station.soundOutput = parser.value(device);
    bool delayOk = false;
    bool tailOk = false;
    station.txDelayMs = parser.value(txDelay).toInt(&delayOk);
    station.txTailMs = parser.value(txTail).toInt(&tailOk);
    if (!pauseOk || controls.pause < 1 || controls.pause > 10 || accessCodes.size() != 6 ||
        !delayOk || station.txDelayMs < 0 || station.txDelayMs > 1000 || !tailOk ||
        station.txTailMs < 0 || station.txTailMs > 1000 || parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    controls.panelEntries.startCharacter = parser.value(start);
    for (int i = 0; i < 6; ++i)
        controls.panelEntries.accessCodes[size_t(i)] = accessCodes[i];

    std::unique_ptr<KeyingWatch> watch;
    const QString methodName = parser.value(method);
    if (methodName == QLatin1String("stand-in"))
        watch = std::make_unique<StandInWatch>();
    else if (methodName == QLatin1String("cat") && parser.isSet(rigctld) &&
             parser.isSet(rigctldLog))
        watch = std::make_unique<CatWatch>(parser.value(rigctld), parser.value(rigctldLog));
    else if (methodName == QLatin1String("cm108") && parser.isSet(hidraw))
        watch = std::make_unique<Cm108Watch>(parser.value(hidraw));
    if (!watch) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    keepAlsaMessagesOffStderr();
    SystemSoundOutput sound(parser.value(device));
    if (parser.isSet(hold))
        sound.holdOutput(parser.value(device));
    StderrPrompts prompts;
    Run run(sound, controls, station, parser.positionalArguments(), *watch, prompts);
    run.next();
    QCoreApplication::exec();
    return prompts.reports == 0 ? 0 : 1;
}
