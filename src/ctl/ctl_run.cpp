// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_run.h"

#include "ctl/codes_command.h"
#include "ctl/ctl_repeater.h"
#include "ctl/ctl_seams.h"
#include "ctl/devices_command.h"
#include "ctl/diff_command.h"
#include "ctl/exit_status.h"
#include "ctl/link_commands.h"
#include "ctl/named_prompts.h"
#include "ctl/play_command.h"
#include "ctl/relais_command.h"
#include "ctl/serve_command.h"
#include "ctl/user_command.h"
#include "parameters/parameter_history.h"
#include "platform/prompts.h"
#include "station/configuration_damage.h"

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// Each word ends in a blank so that the usage report's pointer reads, for example, "Hilfe:
// tarvik16-ctl read --help". For Command::None the empty string leaves "tarvik16-ctl --help",
// which is the program's own help.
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
    case CtlArguments::Command::Diff:
        return u"diff "_s;
    case CtlArguments::Command::Play:
        return u"play "_s;
    case CtlArguments::Command::Devices:
        return u"devices "_s;
    case CtlArguments::Command::Codes:
        return u"codes "_s;
    case CtlArguments::Command::Relais:
        return u"relais "_s;
    case CtlArguments::Command::User:
        return u"user "_s;
    case CtlArguments::Command::Serve:
        return u"serve "_s;
    }
    return {};
}

} // namespace

// The steps run in this order. A command line that does not parse is reported and gives Usage (2).
// A help request prints its text and returns before any settings damage is reported or any
// repeater is looked for.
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
    // Configuration damage is reported through NamedPrompts, so that those shared messages begin
    // with "tarvik16-ctl: " like the program's own lines.
    NamedPrompts named(seams.prompts);
    reportConfigurationDamage(named);
    // relais and user return here, before any repeater is chosen and before the history is pruned,
    // so they run without a repeater.
    if (parsed.command == CtlArguments::Command::Relais)
        return runRelais(parsed, seams);
    if (parsed.command == CtlArguments::Command::User)
        return runUser(parsed, seams);
    // A nonzero status here, such as Usage for a repeater the list does not hold, ends the run
    // before anything touches the history.
    if (const int status = findCtlRepeater(parsed, seams))
        return status;
    // Pruning comes after findCtlRepeater because that call points the history at the chosen
    // repeater, so the history that gets pruned is the one the command will use.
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
    case CtlArguments::Command::Diff:
        return runDiff(parsed, seams);
    case CtlArguments::Command::Play:
        return runPlay(parsed, seams);
    case CtlArguments::Command::Devices:
        return runDevices(seams);
    case CtlArguments::Command::Codes:
        return runCodes(seams);
    case CtlArguments::Command::Serve:
        return runServe(parsed, seams);
    // Relais and User have already returned above. Like None, they fall through to Usage.
    case CtlArguments::Command::Relais:
    case CtlArguments::Command::User:
        break;
    }
    return exit_status::Usage;
}

} // namespace tarvik
