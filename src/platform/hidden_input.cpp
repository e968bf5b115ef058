// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hidden_input.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace tarvik {

bool inputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QByteArray> readHiddenLine(const char *prompt) {
    const bool terminal = inputIsTerminal();
    termios before{};
    // Echo is turned off only when input is a terminal whose settings could be read. TCSAFLUSH
    // discards anything typed before the switch.
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &before) == 0) {
            termios hidden = before;
            hidden.c_lflag &= ~tcflag_t(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
        }
    }
    QByteArray line;
    int c = 0;
    // any tells an empty line from the end of input: "\n" gives an empty array, while immediate
    // EOF gives nothing.
    bool any = false;
    while ((c = std::getchar()) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.append(char(c));
    }
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
        // The Enter the user typed was not echoed, so the newline is written here.
        std::fputs("\n", stderr);
    }
    if (!any)
        return std::nullopt;
    // A CRLF line end leaves a CR behind; it is dropped.
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace tarvik
