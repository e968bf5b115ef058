// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/file_parameter_set.h"

#include "parameters/flag_bytes.h"
#include "parameters/leave_checks.h"
#include "parameters/parameter_file.h"
#include "parameters/parameter_table.h"
#include "platform/failure.h"

namespace tarvik {

// Two passes: the load steps first gather every text the file gives, then each table key is
// judged; a step that fails throws at once, so no set is returned.
FileParameterSet fileParameterSet(const QByteArray &windows1252Bytes) {
    FileParameterSet set;
    for (const ParameterLoadStep &step : parameterLoadSteps(windows1252Bytes)) {
        switch (step.action) {
        case ParameterLoadStep::Action::SetText:
            set.texts.insert(step.key, step.text);
            break;
        case ParameterLoadStep::Action::FollowBits:
            // The bit text becomes the decimal value its boxes would give; "00000101", for
            // example, gives 5.
            set.texts.insert(step.key, QString::number(flagByteValue(bitTextStates(step.text))));
            break;
        // Such a key gets no text here, so the second pass lists it as missing.
        case ParameterLoadStep::Action::KeepBoxes:
            break;
        case ParameterLoadStep::Action::Fail:
            throw Failure(step.error);
        }
    }
    // Judged only after every step, since each check needs F as the file gives it, wherever F
    // stands in the file; a missing key is listed, not checked.
    for (const Parameter &parameter : parameterTable()) {
        if (!set.texts.contains(parameter.key))
            set.missingKeys.append(parameter.key);
        else if (leaveCheckFailure(parameter, set.texts.value(parameter.key),
                                   set.texts.value(QStringLiteral("F"))))
            set.refusedKeys.append(parameter.key);
    }
    return set;
}

QString incompleteSetMessage(const FileParameterSet &set) {
    // Missing keys {"A", "B"}, for example, add " Es fehlen: A, B."; a complete set gets the first
    // sentence alone.
    QString message = QStringLiteral("Die Datei ist kein vollständiger Parametersatz, es wurde "
                                     "nichts übertragen!");
    if (!set.missingKeys.isEmpty())
        message +=
            QStringLiteral(" Es fehlen: %1.").arg(set.missingKeys.join(QStringLiteral(", ")));
    if (!set.refusedKeys.isEmpty())
        message +=
            QStringLiteral(" Ungültige Werte: %1.").arg(set.refusedKeys.join(QStringLiteral(", ")));
    return message;
}

} // namespace tarvik
