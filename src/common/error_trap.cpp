// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error_trap.h"

#include "platform/prompts.h"

#include <exception>

namespace tarvik {

ErrorTrap::ErrorTrap(Prompts &prompts, QString moduleText, bool appendNumber)
    : prompts_(prompts), moduleText_(std::move(moduleText)), appendNumber_(appendNumber) {}

// Only Failure and std::exception are caught; any other thrown type passes through step(). A
// std::exception becomes an Internal failure whose reason is what().
bool ErrorTrap::step(const std::function<void()> &action) {
    try {
        action();
        return true;
    } catch (const Failure &failure) {
        report(failure);
    } catch (const std::exception &e) {
        report(Failure(error::Internal, QString::fromLocal8Bit(e.what())));
    }
    return false;
}

// The number is appended with no separator of its own. For example, module text "Senden" with
// failure 62 and reason "x" gives "Senden62", then "x" on the next line.
QString ErrorTrap::reportText(const Failure &failure) const {
    QString text = moduleText_;
    if (appendNumber_)
        text += QString::number(failure.number());
    if (!failure.reason().isEmpty())
        text += QLatin1Char('\n') + failure.reason();
    return text;
}

// Counts the failure and keeps it before showing the box.
void ErrorTrap::report(const Failure &failure) {
    ++failures_;
    last_ = failure;
    prompts_.message(Prompts::Icon::Critical, QStringLiteral("Problem"), reportText(failure));
}

} // namespace tarvik
