// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The "report and go on" convention of operations: a step that fails is reported once, in one box.

#include "platform/failure.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvik {

class Prompts;

// The "report and go on" convention: each step of an operation runs through step(); a step
// that fails is reported in one critical box titled "Problem" and the operation goes on.
// The report's first line is the module text, with the error number appended when the
// module asks for it; the plain reason of the failure, if any, follows on a second line.
class ErrorTrap {
  public:
    ErrorTrap(Prompts &prompts, QString moduleText, bool appendNumber = true);

    // Runs one step; true when it succeeded, false when it failed and was reported.
    bool step(const std::function<void()> &action);
    void report(const Failure &failure);

    int failureCount() const { return failures_; }
    // The failure reported last, for callers that act on its kind.
    const std::optional<Failure> &lastFailure() const { return last_; }
    QString reportText(const Failure &failure) const;

  private:
    Prompts &prompts_;
    QString moduleText_;
    bool appendNumber_;
    int failures_ = 0;
    std::optional<Failure> last_;
};

} // namespace tarvik
