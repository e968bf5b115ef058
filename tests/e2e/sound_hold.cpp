// SPDX-License-Identifier: GPL-3.0-or-later
// Holds sound outputs one after the other, as the panel does at its start and after the
// station's dialog, and plays on them when asked: sound_choice.sh looks at the server meanwhile
// for the stream that holds the chosen output. Reads lines from standard input: a name holds that
// output ("gehalten"), "spiele NAME" plays one key on that output ("gespielt" once it has
// sounded, else "fehlgeschlagen"). Ends at the end of its input.
#include "platform/system_sound_output.h"
#include "player/sequence_sound.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <iostream>
#include <string>

using namespace tarvik;

namespace {

bool play(SystemSoundOutput &output, const QString &name) {
    const SequenceSound sound = sequenceSound(QStringLiteral("5"), false, 1, ToneLevel{});
    output.setOutput(name, {});
    QEventLoop loop;
    bool drained = false;
    QObject::connect(&output, &SoundOutput::running, &loop, [&] {
        output.write(sound.samples);
        output.finish();
    });
    QObject::connect(&output, &SoundOutput::drained, &loop, [&] {
        drained = true;
        loop.quit();
    });
    QObject::connect(&output, &SoundOutput::failed, &loop, &QEventLoop::quit);
    output.start(sound.format, std::chrono::milliseconds(100));
    loop.exec();
    return drained;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    SystemSoundOutput output;
    const QString playing = QStringLiteral("spiele ");
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(playing)) {
            std::cout << (play(output, text.mid(playing.size())) ? "gespielt" : "fehlgeschlagen")
                      << std::endl;
        } else {
            output.holdOutput(text);
            std::cout << "gehalten" << std::endl;
        }
    }
    return 0;
}
