// SPDX-License-Identifier: GPL-3.0-or-later
// tarvik16-ctl: the controller link and the panel's commands for scripts, without windows.

#include "ctl/ctl_arguments.h"
#include "ctl/ctl_run.h"
#include "ctl/ctl_seams.h"
#include "ctl/stream_prompts.h"
#include "platform/alsa_messages.h"
#include "platform/file_transmitter_lock.h"
#include "platform/numeric_locale.h"
#include "platform/qt_serial_port.h"
#include "platform/system_sound_output.h"
#include "station/com_ports.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// How the programs waiting for the transmitter are told of this one.
QString transmitterName(const QStringList &arguments) {
    try {
        if (tarvik::parseCtlArguments(arguments).command == tarvik::CtlArguments::Command::Serve)
            return QStringLiteral("tarvik16-ctl serve");
    } catch (const tarvik::UsageError &) {
        // Told by runCtl, which parses the same arguments.
    }
    return QStringLiteral("tarvik16-ctl play");
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    tarvik::useCNumericLocale();
    QCoreApplication::setApplicationName(QStringLiteral("tarvik16-ctl"));

    tarvik::StreamPrompts prompts(stderr);
    // COM1 and COM2 lead where they lead for the windows: the stored choice, or TARVIK_COM1/2.
    tarvik::QtSerialPort linkPort(tarvik::comDevicePath);
    tarvik::QtSerialPort pttPort(tarvik::comDevicePath);
    tarvik::keepAlsaMessagesOffStderr();
    tarvik::SystemSoundOutput sound;
    tarvik::FileTransmitterLock transmitter(transmitterName(QCoreApplication::arguments().mid(1)));
    tarvik::CtlSeams seams{
        .linkPort = linkPort,
        .pttPort = pttPort,
        .sound = sound,
        .transmitter = transmitter,
        .prompts = prompts,
        .output =
            [](const QByteArray &bytes) {
                std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
                std::fflush(stdout);
            },
        .workingFolder = QDir::currentPath(),
    };
    return tarvik::runCtl(QCoreApplication::arguments().mid(1), seams);
}
