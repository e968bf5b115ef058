#include "ctl/ctl_run.h"

#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
#include "ctl/link_commands.h"
#include "ctl/play_command.h"
#include "parameters/parameter_history.h"
#include "platform/prompts.h"

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

QString commandName(CtlArguments::Command command) {
    switch (command) {
    case CtlArguments::Command::None:
        break;
    case CtlArguments::Command::Version:
        return u"version "_s;
    case CtlArguments::Command::Read:
        return u"read "_s;
    case CtlArguments::Command::Send:
        return u"send "_s;
    case CtlArguments::Command::Play:
        return u"play "_s;
    }
    return {};
}

} // namespace

int runCtl(const QStringList &arguments, CtlSeams &seams) {
    CtlArguments parsed;
    try {
        parsed = parseCtlArguments(arguments);
    } catch (const UsageError &usage) {
        seams.prompts.critical(u"tarvik16-ctl: %1\nHilfe: tarvik16-ctl %2--help"_s.arg(
            usage.message(), commandName(usage.command())));
        return exit_status::Usage;
    }
    if (parsed.help) {
        seams.output(ctlHelp(parsed.command).toLocal8Bit());
        return exit_status::Success;
    }
    pruneHistory(QDateTime::currentDateTime());
    switch (parsed.command) {
    case CtlArguments::Command::None:
        break;
    case CtlArguments::Command::Version:
        return runVersion(parsed, seams);
    case CtlArguments::Command::Read:
        return runRead(parsed, seams);
    case CtlArguments::Command::Send:
        return runSend(parsed, seams);
    case CtlArguments::Command::Play:
        return runPlay(parsed, seams);
    }
    return exit_status::Usage;
}

} // namespace tarvik
