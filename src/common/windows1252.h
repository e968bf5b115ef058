#pragma once

#include <QByteArray>
#include <QString>

namespace tarvik {

// Files and serial lines carry one byte per character in the Windows-1252 code page.
// A character the code page cannot hold is written as "?".
QByteArray toWindows1252(const QString &text);
QString fromWindows1252(const QByteArray &bytes);

} // namespace tarvik
