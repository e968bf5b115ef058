#pragma once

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

// The stored settings; what is not stored, or out of its range, has its default.
StationSettings loadStationSettings();
// Throws Failure when the configuration cannot be written.
void storeStationSettings(const StationSettings &settings);

// "rts", "dtr", "cat", "cm108", "none": the names tarvik16-ctl and the file use.
QString keyingName(StationSettings::Keying keying);
// The method of a name; false when there is none of that name.
bool keyingFromName(const QString &name, StationSettings::Keying &keying);

} // namespace tarvik
