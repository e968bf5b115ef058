// SPDX-License-Identifier: GPL-3.0-or-later
#include "parameters/flag_bytes.h"

#include "platform/failure.h"

namespace tarvik {

// Reads the bits from value 128 down to 1; 5, for example, gives "00000101". A value out of range
// throws before any bit is read.
QString decimal_to_bin(int value) {
    if (value < 0 || value > 255)
        throw Failure(error::Overflow);
    QString bits;
    for (int bit = 7; bit >= 0; --bit)
        bits += (value >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

FlagStates bitTextStates(const QString &bits) {
    FlagStates states{};
    for (int bit = 0; bit < 8; ++bit) {
        // Bit 0 reads the eighth character. With a shorter text such as "101", bits 7 and 5 read
        // its first and third characters and the rest lie beyond its end. Characters after the
        // eighth are not read.
        const qsizetype index = 7 - bit;
        states[bit] = index < bits.size() && bits[index] == QLatin1Char('1');
    }
    return states;
}

// For an eight-character text this reverses `bitTextStates`: "00000101" checks bits 0 and 2,
// giving 1 + 4 = 5.
int flagByteValue(const FlagStates &states) {
    int value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (states[bit])
            value += 1 << bit;
    return value;
}

QString FlagByte::boxName(int bit) const {
    // The suffix is the box's value, not its bit index: byte 2, bit 3 gives "flag2_8".
    return QStringLiteral("flag%1_%2").arg(number).arg(1 << bit);
}

const std::array<FlagByte, 2> &flagBytes() {
    // Built once, on the first call; element 0 is byte 1 (key X) and element 1 is byte 2 (key Y),
    // which callers reach as `flagBytes()[0]` and `[1]`.
    static const std::array<FlagByte, 2> bytes{{
        {1,
         QStringLiteral("X"),
         QStringLiteral("PX"),
         QStringLiteral("Frame1"),
         QStringLiteral("Flagbyte 1"),
         qRgb(192, 255, 192),
         true,
         {{{1, QStringLiteral("Morseausgabe der Relaiskennung")},
           {2, QStringLiteral("Voiceausgabe der Relaiskennung")},
           {4, QStringLiteral("Tonruföffnung")},
           {8, QStringLiteral("DTMF-Öffnung")},
           {16, QStringLiteral("Rogerbeep")},
           {32, QStringLiteral("Call bei Standby")},
           {64, QStringLiteral("Call vor selektiv")},
           {128, QStringLiteral("Call zyklisch")}}}},
        {2,
         QStringLiteral("Y"),
         QStringLiteral("PY"),
         QStringLiteral("Frame2"),
         QStringLiteral("Flagbyte 2"),
         qRgb(255, 255, 192),
         false,
         {{{1, QStringLiteral("Tonruf nicht muten (1 = muten)")},
           {2, QStringLiteral("DTMF muten (1 nicht muten)")},
           {4, QStringLiteral("Sprechzeitbegrenzung ausschalten")},
           {8, QStringLiteral("Auftastsperre zeitbegrenzt")},
           {16, QStringLiteral("Auftastsprerre unbegrenzt")},
           {32, QStringLiteral("Sendersperre")},
           {64, QStringLiteral("Trägertastung")},
           {128, QStringLiteral("Begrüßungsmode")}}}},
    }};
    return bytes;
}

} // namespace tarvik
