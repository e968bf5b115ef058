// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/link_commands.h"

#include "common/error_trap.h"
#include "common/text_files.h"
#include "ctl/ctl_seams.h"
#include "ctl/diff_command.h"
#include "ctl/exit_status.h"
#include "parameters/file_parameter_set.h"
#include "parameters/link_requests.h"
#include "parameters/operation_messages.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_history.h"
#include "parameters/parameter_table.h"
#include "parameters/reply_cut.h"
#include "parameters/send_line.h"
#include "parameters/version_cut.h"
#include "platform/prompts.h"
#include "platform/serial_port.h"
#include "station/port_hints.h"

using namespace Qt::StringLiterals;

namespace tarvik {
namespace {

// The link opened for one operation; closed at its end however it ends. A failure that left it
// open has been reported already.
class OpenLink {
  public:
    // An empty --port means "COM1". A failed open is thrown again with the port's name added.
    // Because the constructor throws, the destructor never runs for a port that never opened.
    OpenLink(CtlSeams &seams, const CtlArguments &arguments)
        : port_(seams.linkPort), name_(arguments.port.isEmpty() ? u"COM1"_s : arguments.port) {
        try {
            port_.open(name_, PortSettings::controllerLink());
        } catch (const Failure &failure) {
            throw withPortSource(failure, name_);
        }
    }
    // The destructor swallows errors because a throw from it during unwinding would end the
    // program. On the normal path the port has already been closed explicitly, so this is a second
    // close whose error does not matter.
    ~OpenLink() {
        try {
            port_.close();
        } catch (const std::exception &) {
        }
    }
    OpenLink(const OpenLink &) = delete;
    OpenLink &operator=(const OpenLink &) = delete;

    SerialPort &port() { return port_; }
    const QString &name() const { return name_; }

  private:
    SerialPort &port_;
    QString name_;
};

// One operation on the link, as one step: nothing after a failure can help.
int linkStep(ErrorTrap &trap, const std::function<void()> &action) {
    // After a failed step the trap holds the failure, so lastFailure is not null here. The status
    // is the controller's or the port's, as linkExitStatus decides.
    return trap.step(action) ? exit_status::Success : linkExitStatus(*trap.lastFailure());
}

// The request writes first, then awaitReply waits with seams.timing. Its progress callback does
// nothing and its cancel callback never cancels. The explicit close lets a close failure count as
// a failure of the step. An absent reply becomes the empty string.
QString exchange(CtlSeams &seams, const CtlArguments &arguments,
                 const std::function<void(SerialPort &)> &request) {
    OpenLink link(seams, arguments);
    request(link.port());
    const std::optional<QString> reply = awaitReply(
        link.port(), link.name(), seams.timing, [](const QString &) {}, [] { return false; });
    link.port().close();
    return reply.value_or(QString());
}

// The lambda captures `texts` by reference, so the result must not outlive `texts`. Both callers
// use it within the same expression.
BoxTextOf textsOf(const ParameterTexts &texts) {
    return [&texts](const QString &key) { return texts.value(key); };
}

} // namespace

// One trap serves both steps, so both are reported under the version module text. A link failure's
// status comes from linkExitStatus; a reply that versionCut cannot take always gives Controller
// (4).
int runVersion(const CtlArguments &arguments, CtlSeams &seams) {
    ErrorTrap trap(seams.prompts, module_text::VersionQuery);
    QString reply;
    if (const int status =
            linkStep(trap, [&] { reply = exchange(seams, arguments, requestVersion); }))
        return status;
    QString version;
    if (!trap.step([&] { version = versionCut(reply); }))
        return exit_status::Controller;
    seams.output(version.toLocal8Bit() + '\n');
    seams.prompts.information(success_message::VersionQuery);
    return exit_status::Success;
}

int readController(const CtlArguments &arguments, CtlSeams &seams, ReplyValues &values) {
    ErrorTrap trap(seams.prompts, module_text::Read);
    QString reply;
    if (const int status =
            linkStep(trap, [&] { reply = exchange(seams, arguments, requestParameters); }))
        return status;
    // The cut runs outside any trap. A reply with missing keys is still returned; each caller
    // decides what the gaps mean.
    values = cutReply(reply);
    return exit_status::Success;
}

int runRead(const CtlArguments &arguments, CtlSeams &seams) {
    ReplyValues values;
    if (const int status = readController(arguments, seams, values))
        return status;
    // A set with gaps is no set to keep: a later send would fill them with defaults.
    if (!values.missingKeys.isEmpty()) {
        seams.prompts.warning(missingKeysMessage(values.missingKeys));
        return exit_status::Controller;
    }
    const ParameterTexts texts = parameterTextsFromReply(values);
    const QByteArray file = parameterFileBytes(textsOf(texts));

    int status = exit_status::Success;
    // With no FILE operand the set goes to the standard output, and that path cannot fail.
    if (arguments.operands.isEmpty()) {
        seams.output(file);
    } else {
        ErrorTrap save(seams.prompts, module_text::FileSave);
        if (!save.step([&] { replaceFile(arguments.operands[0], file); }))
            status = exit_status::File;
    }
    // The success message is shown only when the file was written. The history below still
    // receives the set either way.
    if (status == exit_status::Success)
        seams.prompts.information(success_message::Read);
    keepInHistory(seams.prompts, HistoryEntry::Read, file);
    return status;
}

int runSend(const CtlArguments &arguments, CtlSeams &seams) {
    ErrorTrap load(seams.prompts, module_text::FileLoad);
    FileParameterSet set;
    // Any read or parse failure gives File (5) before the controller is touched.
    if (!load.step([&] { set = fileParameterSet(readWholeFile(arguments.operands[0])); }))
        return exit_status::File;
    if (!set.complete()) {
        seams.prompts.warning(incompleteSetMessage(set));
        return exit_status::File;
    }
    const ParameterTexts &texts = set.texts;
    // A dry run returns before any line is built or sent.
    if (arguments.dryRun)
        return showSendChanges(arguments, seams, texts);

    // Every line is made before the port opens, so a set that cannot go out whole goes not at
    // all.
    ErrorTrap trap(seams.prompts, module_text::Send);
    QList<QByteArray> lines;
    // The lines follow the order of the parameter table. The first value that sendLine rejects
    // gives File (5) while the port is still closed.
    for (const Parameter &parameter : parameterTable())
        if (!trap.step([&] { lines.append(sendLine(parameter, texts.value(parameter.key))); }))
            return exit_status::File;
    // All lines go out over one opening of the link.
    if (const int status = linkStep(trap, [&] {
            OpenLink link(seams, arguments);
            for (const QByteArray &line : std::as_const(lines))
                link.port().write(line);
            link.port().close();
        }))
        return status;
    seams.prompts.information(success_message::Send);

    int status = exit_status::Success;
    // The EEPROM store opens the link a second time. Its failure becomes the command's status, but
    // the history below is still written, since the lines have already gone out.
    if (arguments.store) {
        ErrorTrap store(seams.prompts, module_text::EepromStore);
        status = linkStep(store, [&] {
            OpenLink link(seams, arguments);
            requestEepromStore(link.port());
            link.port().close();
        });
        if (status == exit_status::Success)
            seams.prompts.information(success_message::EepromStore);
    }
    keepInHistory(seams.prompts, HistoryEntry::Sent, parameterFileBytes(textsOf(texts)));
    return status;
}

} // namespace tarvik
