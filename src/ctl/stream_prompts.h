// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The prompts of a program without windows: messages on a stream, nothing asked.

#include "platform/prompts.h"

#include <cstdio>

namespace tarvik {

// The messages of a program without windows: each text on a line of its own on a stream (the
// standard error output), in the terminal's encoding. It asks nothing: an input box or a file
// dialog is cancelled.
class StreamPrompts : public Prompts {
  public:
    explicit StreamPrompts(std::FILE *stream) : stream_(stream) {}

    void message(Icon icon, const QString &title, const QString &text) override;
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QList<FileFilter> &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QList<FileFilter> &, const QString &) override {
        return {};
    }

  private:
    std::FILE *stream_;
};

} // namespace tarvik
