// SPDX-License-Identifier: GPL-3.0-or-later
// Plays DTMF keys on a sound output chosen by its stable name, as a sequence sounds before the
// transmitter: sound_choice.sh runs it against the private sound server and decodes what each
// sink heard. Usage: e2e_sound_to NAME DESCRIPTION KEYS [LEVEL TWIST]. Exits 0 once every
// sample has sounded; on a failure writes its reason to standard error and exits 1.
#include "platform/system_sound_output.h"
#include "player/sequence_sound.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

using namespace tarvik;

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4 && arguments.size() != 6) {
        QTextStream(stderr) << "usage: e2e_sound_to NAME DESCRIPTION KEYS [LEVEL TWIST]\n";
        return 2;
    }
    ToneLevel level;
    if (arguments.size() == 6)
        level = {arguments[4].toDouble(), arguments[5].toDouble()};
    const SequenceSound sound = sequenceSound(arguments[3], false, 1, level);

    SystemSoundOutput output(arguments[1], arguments[2]);
    int status = 0;
    QObject::connect(&output, &SoundOutput::running, &output, [&] {
        output.write(sound.samples);
        output.finish();
    });
    QObject::connect(&output, &SoundOutput::drained, &app, &QCoreApplication::quit);
    QObject::connect(&output, &SoundOutput::failed, &app, [&](const Failure &failure) {
        QTextStream(stderr) << failure.reason() << '\n';
        status = 1;
        app.quit();
    });
    QTimer::singleShot(0, &output,
                       [&] { output.start(sound.format, std::chrono::milliseconds(100)); });
    app.exec();
    return status;
}
