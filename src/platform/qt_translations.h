// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's own German texts, put into the running application.

#include <QStringList>

namespace tarvik {

// Puts Qt's own German texts (the buttons and captions of its dialogs, the serial control's
// messages) into the running application, whatever the user's locale: the whole interface is
// German. Takes them from Qt's translations folder (Debian: qt6-translations-l10n). Returns the
// catalogues that could not be loaded; the program then works on with Qt's English texts.
QStringList installGermanQtTranslations();

} // namespace tarvik
