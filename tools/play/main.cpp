// Plays command sequences through the panel's player and the real sound output, without PTT:
//   tarvik16-play [--highspeed] [--pause N] [--start C] [--codes c1,...,c6] [--device D] CODE...
// For each command code it prints one line: the sequence shown, the measured length of the run
// and its ideal length (tones plus gaps), both in milliseconds. Failures go to stderr and make
// the exit status 1.

#include "panel/dtmf_keys.h"
#include "panel/player.h"
#include "panel/tone_clips.h"
#include "platform/alsa_sound_output.h"
#include "platform/failure.h"
#include "platform/prompts.h"
#include "platform/serial_port.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#include <thread>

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

// PTT is never ticked here, so the player never asks for the port.
class NoSerialPort : public SerialPort {
  public:
    void open(const QString &, const PortSettings &) override { unused(); }
    bool isOpen() const override { return false; }
    void setRts(bool) override { unused(); }
    void setDtr(bool) override { unused(); }
    void write(const QByteArray &) override { unused(); }
    QByteArray readAll() override { unused(); }
    void clearInput() override { unused(); }
    bool waitForInput(int) override { unused(); }
    void close() override {}

  private:
    [[noreturn]] static void unused() {
        throw Failure(error::PortNotOpen, QStringLiteral("tarvik16-play keys no transmitter"));
    }
};

class Controls : public PlayerControls {
  public:
    bool pttTicked() const override { return false; }
    QString portText() const override { return QStringLiteral("COM1"); }
    bool highspeedTicked() const override { return highspeed; }
    int pauseValue() const override { return pause; }
    PanelEntries entries() const override { return panelEntries; }
    QString sendText() const override { return codesend; }
    void setSendText(const QString &text) override { codesend = text; }
    void repaint() override {}

    bool highspeed = false;
    int pause = 1;
    PanelEntries panelEntries;
    QString codesend;
};

// Tones and gaps of the sequence as the clips and the pause define them.
double idealMilliseconds(const QString &sequence, const Controls &controls) {
    const int base = controls.highspeed ? kHighspeedClipBase : kNormalClipBase;
    double ms = 0;
    for (QChar c : sequence) {
        const int key = keyIndex(c);
        if (key > 0)
            ms += 1000.0 * toneClipSamples(base + key) / kClipSampleRate;
        ms += double(Player::kGapStep.count()) * controls.pause;
    }
    return ms;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays DTMF command sequences on the sound output (no PTT)."));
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
    parser.addOptions({highspeed, pause, start, codes, device});
    parser.addPositionalArgument(QStringLiteral("CODE"),
                                 QStringLiteral("Command codes such as 11 or \"3*\"."));
    parser.process(app);

    Controls controls;
    controls.highspeed = parser.isSet(highspeed);
    bool pauseOk = false;
    controls.pause = parser.value(pause).toInt(&pauseOk);
    const QStringList accessCodes = parser.value(codes).split(QLatin1Char(','));
    if (!pauseOk || controls.pause < 1 || controls.pause > 10 || accessCodes.size() != 6 ||
        parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    controls.panelEntries.startCharacter = parser.value(start);
    for (int i = 0; i < 6; ++i)
        controls.panelEntries.accessCodes[size_t(i)] = accessCodes[i];

    AlsaSoundOutput sound(parser.value(device));
    NoSerialPort port;
    StderrPrompts prompts;
    Player player(sound, port, prompts,
                  [](std::chrono::milliseconds gap) { std::this_thread::sleep_for(gap); });

    QTextStream out(stdout);
    for (const QString &code : parser.positionalArguments()) {
        QElapsedTimer timer;
        timer.start();
        player.waveausgabe(code, controls);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        out << controls.codesend << '\t' << QString::number(elapsed, 'f', 1) << '\t'
            << QString::number(idealMilliseconds(controls.codesend, controls), 'f', 1) << Qt::endl;
    }
    return prompts.reports == 0 ? 0 : 1;
}
