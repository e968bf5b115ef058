#pragma once

#include <QString>

namespace tarvik {

// The port of the controller link by the text of `schnittstelle`: "COM1" only for exactly that
// text, "COM2" for any other (small letters, blanks and typed names included).
QString linkPortName(const QString &schnittstelle);

} // namespace tarvik
