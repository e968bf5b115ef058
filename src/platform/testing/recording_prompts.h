// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Prompts that record every message and answer from queues the test fills.

#include "platform/prompts.h"

#include <QQueue>
#include <QStringList>

namespace tarvik::testing {

// Records every prompt as one line of text and answers input boxes and file dialogs from
// queues the test fills (empty queue: the operator cancels).
//
// When an event log is given, each message box also appends "report" (critical) or
// "information" to it, so that a test sees where it came among the other seams' events.
class RecordingPrompts : public Prompts {
  public:
    explicit RecordingPrompts(QStringList *events = nullptr) : events_(events) {}

    struct Message {
        Icon icon;
        QString title;
        QString text;
    };

    void message(Icon icon, const QString &title, const QString &text) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &preset) override;
    QString openFile(const QList<FileFilter> &filters, const QString &folder) override;
    QString saveFile(const QString &initialName, const QList<FileFilter> &filters,
                     const QString &folder) override;

    QList<Message> messages;
    // Each prompt in order: "critical|Problem|text", "warning|TARVIK16|text",
    // "info|TARVIK16|text", "input|prompt|preset",
    // "open|folder", "save|initialName|folder".
    QStringList log;
    QList<QList<FileFilter>> dialogFilters;

    QQueue<QString> inputAnswers;
    QQueue<QString> fileAnswers;

    // Texts of the critical messages only, in order.
    QStringList criticalTexts() const;
    QStringList informationTexts() const;

  private:
    QStringList *events_;
};

} // namespace tarvik::testing
