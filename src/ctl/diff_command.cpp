// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/diff_command.h"

#include "common/error_trap.h"
#include "common/text_files.h"
#include "ctl/ctl_seams.h"
#include "ctl/exit_status.h"
#include "ctl/link_commands.h"
#include "parameters/file_parameter_set.h"
#include "parameters/operation_messages.h"
#include "parameters/parameter_comparison.h"
#include "parameters/parameter_file.h"
#include "parameters/reply_cut.h"
#include "platform/failure.h"
#include "platform/prompts.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// The controller's values now; keys its reply lacks show as missing in the differences.
int controllerTexts(const CtlArguments &arguments, CtlSeams &seams, ParameterTexts &texts) {
    ReplyValues values;
    if (const int status = readController(arguments, seams, values))
        return status;
    texts = parameterTextsFromReply(values);
    return exit_status::Success;
}

// A file without a single parameter in it is no parameter file: comparing it would call any
// two such files equal.
int fileTexts(CtlSeams &seams, const QString &path, ParameterTexts &texts) {
    ErrorTrap load(seams.prompts, module_text::FileLoad);
    return load.step([&] {
        texts = fileParameterSet(readWholeFile(path)).texts;
        if (texts.isEmpty())
            throw Failure(error::InputPastEnd,
                          u"%1: keine Parameterdatei (kein Parameter darin)"_s.arg(
                              QDir::toNativeSeparators(path)));
    })
               ? exit_status::Success
               : exit_status::File;
}

// 0 when nothing differs, 1 when something does.
int printDifferences(CtlSeams &seams, const ParameterTexts &before, const ParameterTexts &after) {
    const QStringList lines = differenceTexts(compareParameterSets(before, after));
    for (const QString &line : lines)
        seams.output((line + u'\n').toLocal8Bit());
    return lines.isEmpty() ? 0 : 1;
}

} // namespace

int runDiff(const CtlArguments &arguments, CtlSeams &seams) {
    ParameterTexts before;
    ParameterTexts after;
    // The files first: a file that cannot be used is found before the controller is asked.
    if (const int status = fileTexts(seams, arguments.operands.last(), after))
        return status;
    const int status = arguments.operands.size() == 2
                           ? fileTexts(seams, arguments.operands.first(), before)
                           : controllerTexts(arguments, seams, before);
    if (status)
        return status;
    return printDifferences(seams, before, after);
}

int showSendChanges(const CtlArguments &arguments, CtlSeams &seams, const ParameterTexts &texts) {
    ParameterTexts held;
    if (const int status = controllerTexts(arguments, seams, held))
        return status;
    if (printDifferences(seams, held, texts) == 0)
        seams.prompts.information(u"Probelauf: Das Senden würde nichts ändern; nichts gesendet."_s);
    else
        seams.prompts.information(u"Probelauf: nichts gesendet."_s);
    return exit_status::Success;
}

} // namespace tarvik
