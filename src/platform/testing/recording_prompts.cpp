// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testing/recording_prompts.h"

namespace tarvik::testing {

void RecordingPrompts::message(Icon icon, const QString &title, const QString &text) {
    // The shared log tells only critical ("report") from every other icon ("information"),
    // warnings included; the prompt log below keeps the three kinds apart.
    if (events_)
        events_->append(icon == Icon::Critical ? QStringLiteral("report")
                                               : QStringLiteral("information"));
    messages.append({icon, title, text});
    const QString kind = icon == Icon::Critical  ? QStringLiteral("critical")
                         : icon == Icon::Warning ? QStringLiteral("warning")
                                                 : QStringLiteral("info");
    // One line per message, the kind, title and text joined by "|" as they are, so a test can
    // compare a whole prompt at once.
    log.append(QStringLiteral("%1|%2|%3").arg(kind, title, text));
}

QString RecordingPrompts::inputBox(const QString &prompt, const QString &title,
                                   const QString &preset) {
    // The line carries the title between prompt and preset; an empty queue gives a null QString,
    // which stands for the operator cancelling.
    log.append(QStringLiteral("input|%1|%2|%3").arg(prompt, title, preset));
    return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
}

QString RecordingPrompts::openFile(const QList<FileFilter> &filters, const QString &folder) {
    log.append(QStringLiteral("open|%1").arg(folder));
    // openFile and saveFile take from the same fileAnswers queue and append to the same
    // dialogFilters, so answers are used in the order the dialogs of either kind open.
    dialogFilters.append(filters);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString RecordingPrompts::saveFile(const QString &initialName, const QList<FileFilter> &filters,
                                   const QString &folder) {
    log.append(QStringLiteral("save|%1|%2").arg(initialName, folder));
    dialogFilters.append(filters);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

// criticalTexts and informationTexts filter `messages` by icon, so a Warning message appears in
// neither list.
QStringList RecordingPrompts::criticalTexts() const {
    QStringList texts;
    for (const auto &m : messages)
        if (m.icon == Icon::Critical)
            texts.append(m.text);
    return texts;
}

QStringList RecordingPrompts::informationTexts() const {
    QStringList texts;
    for (const auto &m : messages)
        if (m.icon == Icon::Information)
            texts.append(m.text);
    return texts;
}

} // namespace tarvik::testing
