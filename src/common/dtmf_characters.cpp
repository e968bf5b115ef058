#include "common/dtmf_characters.h"

#include <QString>

namespace tarvik {

int keyIndex(QChar c) {
    // The characters in the order of their key index.
    static const QString keys = QStringLiteral("1234567890ABCD*#");
    return int(keys.indexOf(c)) + 1;
}

} // namespace tarvik
