// SPDX-License-Identifier: GPL-3.0-or-later
#include "station/station_settings.h"

#include "platform/failure.h"
#include "station/configuration_damage.h"

#include <QSettings>

#include <array>
#include <optional>
#include <utility>

namespace tarvik {
namespace {

// Both names are the same fixed string, so every call reaches the same store.
QSettings configuration() {
    return QSettings(QStringLiteral("tarvik16"), QStringLiteral("tarvik16"));
}

// The names written to the file; keyingFromName compares in any letter case, so "RTS" reads as
// Rts, while keyingName writes the lower-case form.
constexpr std::array<std::pair<StationSettings::Keying, const char *>, 5> kKeyingNames{{
    {StationSettings::Keying::Rts, "rts"},
    {StationSettings::Keying::Dtr, "dtr"},
    {StationSettings::Keying::Cat, "cat"},
    {StationSettings::Keying::Cm108, "cm108"},
    {StationSettings::Keying::None, "none"},
}};

// One key per StationEntry, all under "station/"; stationKey returns an empty string for an entry
// missing here.
constexpr std::array<std::pair<StationEntry, const char *>, 13> kKeys{{
    {StationEntry::Sound, "station/sound"},
    {StationEntry::SoundDescription, "station/soundDescription"},
    {StationEntry::Keying, "station/keying"},
    {StationEntry::Invert, "station/invert"},
    {StationEntry::CatModel, "station/catModel"},
    {StationEntry::CatPort, "station/catPort"},
    {StationEntry::CatSpeed, "station/catSpeed"},
    {StationEntry::Hidraw, "station/hidraw"},
    {StationEntry::Gpio, "station/gpio"},
    {StationEntry::TxDelay, "station/txDelayMs"},
    {StationEntry::TxTail, "station/txTailMs"},
    {StationEntry::Level, "station/levelDbfs"},
    {StationEntry::Twist, "station/twistDb"},
}};

// Reads the entries one by one; an entry that is stored but cannot be read keeps its default
// and is noted with its value as written, a number outside its range as much as a word.
class EntryReader {
  public:
    // Unreadable entries are noted in the StoredStation given; the configuration is read once,
    // when the reader is made, and serves every entry read.
    explicit EntryReader(StoredStation &stored) : stored_(stored) {}

    void text(StationEntry entry, QString &target) {
        // Any text is accepted, so a text entry is noted only when it sits on a damaged line.
        if (const std::optional<QString> value = stored(entry))
            target = *value;
    }
    void word(StationEntry entry, StationSettings::Keying &target) {
        const std::optional<QString> value = stored(entry);
        // keyingFromName writes only on a match, so an unknown word leaves the method at its
        // default and is noted.
        if (value && !keyingFromName(*value, target))
            unreadable(entry, *value);
    }
    void flag(StationEntry entry, bool &target) {
        const std::optional<QString> value = stored(entry);
        if (!value)
            return;
        // "true" or "false" in any case, or "1" or "0", covering how QSettings writes a bool; a
        // word such as "yes" is noted and the default kept.
        if (value->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            *value == QLatin1String("1"))
            target = true;
        else if (value->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                 *value == QLatin1String("0"))
            target = false;
        else
            unreadable(entry, *value);
    }
    void integer(StationEntry entry, int low, int high, int &target) {
        const std::optional<QString> value = stored(entry);
        if (!value)
            return;
        bool ok = false;
        // toInt fails on a fraction or a word, and the number must lie within low and high: a
        // stored gpio of "9" is noted as "9" and the gpio stays 3.
        const int number = value->toInt(&ok);
        if (ok && number >= low && number <= high)
            target = number;
        else
            unreadable(entry, *value);
    }
    void real(StationEntry entry, double low, double high, double &target) {
        const std::optional<QString> value = stored(entry);
        if (!value)
            return;
        bool ok = false;
        // As for integers: a level of "-70" lies below -60, so it is noted and the level stays
        // -12.
        const double number = value->toDouble(&ok);
        if (ok && number >= low && number <= high)
            target = number;
        else
            unreadable(entry, *value);
    }

  private:
    // The entry as written, without the blanks around it; nothing when it is not stored, or
    // stored on a damaged line, which is noted.
    std::optional<QString> stored(StationEntry entry) {
        // Damaged lines are checked before the values; an entry on one is noted with the line's
        // number and reads as not stored, so the caller keeps the default.
        for (const DamagedLine &damaged : std::as_const(configuration_.damaged))
            if (damaged.key == stationKey(entry)) {
                stored_.unreadable.append({entry, damaged.value, damaged.number});
                return std::nullopt;
            }
        const QVariant value = configuration_.values.value(stationKey(entry));
        if (!value.isValid())
            return std::nullopt;
        // An unquoted comma makes a list of the value.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1String(", ")).trimmed();
        return value.toString().trimmed();
    }
    void unreadable(StationEntry entry, const QString &value) {
        stored_.unreadable.append({entry, value});
    }

    const ConfigurationEntries configuration_ = readConfiguration();
    StoredStation &stored_;
};

} // namespace

QString keyingName(StationSettings::Keying keying) {
    for (const auto &[method, name] : kKeyingNames)
        if (method == keying)
            return QString::fromLatin1(name);
    return {};
}

bool keyingFromName(const QString &name, StationSettings::Keying &keying) {
    for (const auto &[method, methodName] : kKeyingNames)
        if (name.compare(QLatin1String(methodName), Qt::CaseInsensitive) == 0) {
            keying = method;
            return true;
        }
    return false;
}

QString stationKey(StationEntry entry) {
    for (const auto &[key, name] : kKeys)
        if (key == entry)
            return QString::fromLatin1(name);
    return {};
}

bool keyingEntry(StationEntry entry, StationSettings::Keying method) {
    using Keying = StationSettings::Keying;
    // Sound, description, delays, level and twist fall to default and never count as keying.
    switch (entry) {
    case StationEntry::Keying:
        return true;
    case StationEntry::Invert:
        return method == Keying::Rts || method == Keying::Dtr;
    case StationEntry::CatModel:
    case StationEntry::CatPort:
    case StationEntry::CatSpeed:
        return method == Keying::Cat;
    case StationEntry::Hidraw:
    case StationEntry::Gpio:
        return method == Keying::Cm108;
    default:
        return false;
    }
}

QList<UnreadableEntry> unreadableKeying(const StoredStation &stored) {
    // Judged against the method as read: when the keying entry itself is unreadable the method is
    // the default RTS, and that entry still counts through its own case.
    QList<UnreadableEntry> keying;
    for (const UnreadableEntry &unreadable : stored.unreadable)
        if (keyingEntry(unreadable.entry, stored.settings.keying))
            keying.append(unreadable);
    return keying;
}

bool soundOutputUnreadable(const StoredStation &stored) {
    for (const UnreadableEntry &unreadable : stored.unreadable)
        if (unreadable.entry == StationEntry::Sound)
            return true;
    return false;
}

StoredStation readStationSettings() {
    StoredStation stored;
    StationSettings &loaded = stored.settings;
    EntryReader reader(stored);
    // The entries are read in the enum's order, which is the order they take in unreadable.
    reader.text(StationEntry::Sound, loaded.soundOutput);
    // A stored but empty output falls back to the default name without being noted.
    if (loaded.soundOutput.isEmpty())
        loaded.soundOutput = StationSettings().soundOutput;
    reader.text(StationEntry::SoundDescription, loaded.soundOutputDescription);
    reader.word(StationEntry::Keying, loaded.keying);
    reader.flag(StationEntry::Invert, loaded.invert);
    // The ranges match the dialog's controls: gpio 1 to 8, delays 0 to 1000 ms, level -60 to 0
    // dBFS, twist -6 to 6 dB; a CAT speed outside 300 to 1000000 is noted and 9600 kept.
    reader.integer(StationEntry::CatModel, 0, 999999, loaded.catModel);
    reader.text(StationEntry::CatPort, loaded.catPort);
    reader.integer(StationEntry::CatSpeed, 300, 1000000, loaded.catSpeed);
    reader.text(StationEntry::Hidraw, loaded.hidraw);
    reader.integer(StationEntry::Gpio, 1, 8, loaded.gpio);
    reader.integer(StationEntry::TxDelay, 0, 1000, loaded.txDelayMs);
    reader.integer(StationEntry::TxTail, 0, 1000, loaded.txTailMs);
    reader.real(StationEntry::Level, -60.0, 0.0, loaded.levelDbfs);
    reader.real(StationEntry::Twist, -6.0, 6.0, loaded.twistDb);
    return stored;
}

StationSettings loadStationSettings() {
    return readStationSettings().settings;
}

void storeStationSettings(const StationSettings &station) {
    prepareConfigurationWrite();
    QSettings settings = configuration();
    settings.setValue(stationKey(StationEntry::Sound), station.soundOutput);
    settings.setValue(stationKey(StationEntry::SoundDescription), station.soundOutputDescription);
    // The keying is stored by name and invert as a bool, forms EntryReader reads back.
    settings.setValue(stationKey(StationEntry::Keying), keyingName(station.keying));
    settings.setValue(stationKey(StationEntry::Invert), station.invert);
    settings.setValue(stationKey(StationEntry::CatModel), station.catModel);
    settings.setValue(stationKey(StationEntry::CatPort), station.catPort);
    settings.setValue(stationKey(StationEntry::CatSpeed), station.catSpeed);
    settings.setValue(stationKey(StationEntry::Hidraw), station.hidraw);
    settings.setValue(stationKey(StationEntry::Gpio), station.gpio);
    settings.setValue(stationKey(StationEntry::TxDelay), station.txDelayMs);
    settings.setValue(stationKey(StationEntry::TxTail), station.txTailMs);
    settings.setValue(stationKey(StationEntry::Level), station.levelDbfs);
    settings.setValue(stationKey(StationEntry::Twist), station.twistDb);
    // sync() writes now so the status below belongs to this write; a failure becomes a Failure
    // naming the file, which editStationSettings reports.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(error::PathFileAccess,
                      QStringLiteral("%1: Einstellungen können nicht gespeichert werden")
                          .arg(settings.fileName()));
}

} // namespace tarvik
