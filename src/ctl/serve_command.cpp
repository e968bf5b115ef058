// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/serve_command.h"

#include "common/error_trap.h"
#include "common/text_files.h"
#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
#include "ctl/release_wait.h"
#include "panel/access_code_file.h"
#include "panel/panel_startup.h"
#include "parameters/parameter_history.h"
#include "platform/failure.h"
#include "platform/prompts.h"
#include "platform/random_token.h"
#include "platform/termination_signals.h"
#include "service/listen_address.h"
#include "service/service_api.h"
#include "service/service_state.h"
#include "service/station_runner.h"
#include "service/tls_identity.h"
#include "service/user_file.h"
#include "service/web_server.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// The TLS the arguments ask for; nothing for plain HTTP. Throws Failure.
std::optional<TlsIdentity> tlsOf(const CtlArguments &arguments, const ListenAddress &listen,
                                 CtlSeams &seams) {
    // --self-signed wins when --cert is given as well. made tells whether a new certificate was
    // made or a stored one reused, and the printed line says which, with its fingerprint for the
    // browser's check.
    if (arguments.selfSigned) {
        bool made = false;
        TlsIdentity identity = selfSignedIdentity(listen.address, made);
        seams.output(
            (u"%1 selbst signiertes Zertifikat, SHA-256-Fingerabdruck:\n%2\n"_s.arg(
                 made ? u"Neues"_s : u"Gespeichertes"_s, fingerprint(identity.certificate)))
                .toUtf8());
        return identity;
    }
    if (!arguments.certificateFile.isEmpty()) {
        // The key comes from --key, read together with the certificate; a file that cannot be read
        // throws Failure, which the caller's trap reports.
        TlsIdentity identity = readTlsIdentity(arguments.certificateFile, arguments.keyFile);
        seams.output(
            u"Zertifikat, SHA-256-Fingerabdruck:\n%1\n"_s.arg(fingerprint(identity.certificate))
                .toUtf8());
        return identity;
    }
    return std::nullopt;
}

} // namespace

int runServe(const CtlArguments &arguments, CtlSeams &seams) {
    // Without --listen the service binds to loopback only, on kServePort.
    const std::optional<ListenAddress> listen = parseListenAddress(
        arguments.listen.isEmpty() ? u"127.0.0.1:%1"_s.arg(kServePort) : arguments.listen);
    if (!listen) {
        seams.prompts.critical(
            u"tarvik16-ctl: --listen erwartet ADRESSE:PORT, z. B. 127.0.0.1:8016 oder "
            "[::1]:8016, nicht %1"_s.arg(arguments.listen));
        return exit_status::Usage;
    }
    const bool tlsAsked = arguments.selfSigned || !arguments.certificateFile.isEmpty();
    // A non-loopback address is only accepted together with TLS; loopback may run plain HTTP.
    if (!listen->address.isLoopback() && !tlsAsked) {
        seams.prompts.critical(
            u"tarvik16-ctl: %1 ist keine Loopback-Adresse: Passwörter und Sitzungen gingen "
            "unverschlüsselt über das Netz. Mit --self-signed oder --cert DATEI --key DATEI "
            "starten."_s.arg(listen->address.toString()));
        return exit_status::Usage;
    }
    // The trap reports each failure as it happens; step() returns false when the step threw.
    ErrorTrap files(seams.prompts, u"Fehler im Modul Form-Load "_s);
    UserList users;
    if (!files.step([&] { users = readUsers(); }))
        return exit_status::File;
    if (users.users.isEmpty()) {
        seams.prompts.critical(
            u"tarvik16-ctl: serve startet nicht ohne Benutzer. Einen anlegen mit:\n"
            "  tarvik16-ctl user add NAME --role bedienen"_s);
        return exit_status::OtherFailure;
    }
    // --codes wins; otherwise the codes file is looked up in the working folder without regard to
    // the case of its name.
    const QString codesFile = arguments.codesFile.isEmpty()
                                  ? findFileAnyCase(kAccessCodeFileName, seams.workingFolder)
                                  : arguments.codesFile;
    const AccessCodeSettings settings =
        startupSettings(panelStartupValues(codesFile, files), {}, files);
    std::optional<TlsIdentity> tls;
    // Failures while reading the start-up values are reported by the trap without ending the run;
    // any one of them ends it here with the file status, before TLS is even tried.
    if (files.failureCount() != 0 || !files.step([&] { tls = tlsOf(arguments, *listen, seams); }))
        return exit_status::File;

    // The history's first failure is told; later ones would only repeat it.
    bool historyFailed = false;
    // A failure while appending to the history is reported once and never stops the service; the
    // line is simply not kept.
    const auto history = [&](const QString &line) {
        try {
            appendCommandHistoryLine(line, QDateTime::currentDateTime());
        } catch (const Failure &failure) {
            if (!std::exchange(historyFailed, true))
                ErrorTrap(seams.prompts, u"Fehler im Modul Verlauf "_s).report(failure);
        }
    };
    const QString folder = seams.workingFolder;
    // The captions are read from the working folder each time they are asked for, not once at
    // start.
    StationRunner station(
        seams.sound, seams.pttPort, seams.transmitter, settings,
        [folder] { return outputCaptionsIn(folder); }, history);
    // The core gets elapsed milliseconds since this point as its clock.
    QElapsedTimer clock;
    clock.start();
    // IPv6 addresses are bracketed for the URL, for example [::1]; IPv4 ones stay as they are.
    const QString host = listen->address.protocol() == QAbstractSocket::IPv6Protocol
                             ? u"[%1]"_s.arg(listen->address.toString())
                             : listen->address.toString();
    ServiceCore core({tls.has_value(), listen->address.isLoopback(), listen->port, host.toLatin1()},
                     {station, [] { return readUsers(); }, history,
                      [&clock] { return clock.elapsed(); }, [] { return randomToken(16); },
                      [folder] { return outputCaptionsIn(folder); }});
    WebServer server(core, station, {});
    if (!server.start(listen->address, listen->port, tls)) {
        seams.prompts.critical(
            u"tarvik16-ctl: %1:%2 lässt sich nicht öffnen: %3"_s.arg(listen->address.toString())
                .arg(listen->port)
                .arg(server.errorText()));
        return exit_status::OtherFailure;
    }
    // The core and the printed address take the port the server reports after starting, not the
    // one asked for.
    core.setPort(server.port());
    seams.output(u"tarvik16-ctl serve: %1://%2:%3/\n"_s.arg(tls ? u"https"_s : u"http"_s, host)
                     .arg(server.port())
                     .toUtf8());

    QEventLoop running;
    // Ending the service stops what plays, drops what waits and releases the transmitter.
    const TerminationSignals termination([&] {
        station.stop();
        running.quit();
    });
    running.exec();
    // The keyer is released after the loop; statusAfterReleases then waits for any background
    // retry of that release before the program ends.
    station.player().releaseKeyer();
    return statusAfterReleases(seams.prompts, exit_status::Success);
}

} // namespace tarvik
