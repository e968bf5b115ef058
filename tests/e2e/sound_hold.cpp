// SPDX-License-Identifier: GPL-3.0-or-later
// Chooses sound outputs one after the other, as the panel does at its start and after the
// station's dialog, and plays nothing: sound_choice.sh looks at the server meanwhile for the
// stream that holds the chosen output. Reads one output name a line from standard input and
// answers each with "gewählt" once chosen; ends at the end of its input.
#include "platform/system_sound_output.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    tarvik::SystemSoundOutput output;
    std::string name;
    while (std::getline(std::cin, name)) {
        output.setOutput(QString::fromStdString(name), {});
        std::cout << "gewählt" << std::endl;
    }
    return 0;
}
