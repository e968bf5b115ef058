// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The station's settings (sound output, keying, delays, tone level), read from and stored in
// tarvik16.conf.

#include <QList>
#include <QString>

namespace tarvik {

// How the operator's station sends the tones: which sound output, how the transmitter is
// keyed, its delays and the tone level. One set for the panel and tarvik16-ctl, kept with the
// COM choice in the configuration file. The defaults are the program's behaviour without any
// setting: the default output, RTS of the panel's port, 150 ms lead, -12 dBFS, no twist.
struct StationSettings {
    enum class Keying { Rts, Dtr, Cat, Cm108, None };

    QString soundOutput = QStringLiteral("default"); // a stable name, never a card number
    QString soundOutputDescription; // as it was listed: names the output once it is gone
    Keying keying = Keying::Rts;
    bool invert = false; // RTS or DTR keyed = line low
    int catModel = 0;    // Hamlib's rig model number; 0 for none (a rigctld as host:port)
    QString catPort;     // the rig's device, or host:port of a rigctld
    int catSpeed = 9600;
    QString hidraw;           // /dev/hidrawN of a CM108-type chip
    int gpio = 3;             // 1 to 8
    int txDelayMs = 150;      // keyed to first tone sample, as heard on the air; 0 to 1000
    int txTailMs = 0;         // keyed after the last gap; 0 to 1000
    double levelDbfs = -12.0; // peak of each of the two sines
    double twistDb = 0.0;     // high group minus low group, -6 to +6

    bool operator==(const StationSettings &) const = default;
};

// Each entry of the settings in the configuration file.
enum class StationEntry {
    Sound,
    SoundDescription,
    Keying,
    Invert,
    CatModel,
    CatPort,
    CatSpeed,
    Hidraw,
    Gpio,
    TxDelay,
    TxTail,
    Level,
    Twist
};

// An entry the file holds that cannot be read (no number, out of its range, a word the program
// does not know, a damaged line), as it is written there.
struct UnreadableEntry {
    StationEntry entry;
    QString value;
    int line = 0; // the damaged line that holds it; 0 for a whole line with such a value
    bool operator==(const UnreadableEntry &) const = default;
};

// The settings as read, each unreadable entry with its default, and what could not be read.
struct StoredStation {
    StationSettings settings;
    QList<UnreadableEntry> unreadable;
};

// The entry's key in the file, such as "station/keying".
QString stationKey(StationEntry entry);
// Whether the entry says how the method keys: the method itself, the line's inversion for
// RTS and DTR, the rig's model and speed for CAT, the chip's GPIO for CM108. Such an entry that
// cannot be read leaves the keying unknown; the others (level, delays) have a harmless default.
bool keyingEntry(StationEntry entry, StationSettings::Keying method);
// The unreadable entries that leave the keying of these settings unknown.
QList<UnreadableEntry> unreadableKeying(const StoredStation &stored);
// The unreadable entry of the sound output, when it is one: another output in its place would
// key the transmitter with nothing to hear.
bool soundOutputUnreadable(const StoredStation &stored);

// The stored settings, and each entry that is stored but cannot be read (on a damaged line
// too); what is not stored has its default.
StoredStation readStationSettings();
// The stored settings, with the default for each entry that cannot be read.
StationSettings loadStationSettings();
// Writes these settings and keeps every other entry of the file that can be read. Throws
// Failure when the file cannot be written.
void storeStationSettings(const StationSettings &settings);

// "rts", "dtr", "cat", "cm108", "none": the names tarvik16-ctl and the file use.
QString keyingName(StationSettings::Keying keying);
// The method of a name in any letter case; false when there is none of that name.
bool keyingFromName(const QString &name, StationSettings::Keying &keying);

} // namespace tarvik
