/*
 * Reads and writes StationSettings in the program's QSettings configuration, with every key under
 * the station group. Loading checks each value: numbers must parse and lie in their range, texts
 * with a default must not be blank, and the keying must be one of the names in kKeyingNames;
 * anything else takes the default of a default-built StationSettings. Storing writes every field,
 * syncs at once and throws Failure when the file could not be written. keyingName and
 * keyingFromName go through the same table, so a stored name reads back as the method it was
 * stored from.
 */
#include "common/station_settings.h"

#include "platform/failure.h"

#include <QSettings>

#include <array>
#include <utility>

namespace tarvik {
namespace {

// Organisation and application are both "tarvik16"; each load and store opens a fresh QSettings on
// the same file.
QSettings configuration() {
    return QSettings(QStringLiteral("tarvik16"), QStringLiteral("tarvik16"));
}

// One table serves both directions; a Keying missing from it would be stored as the empty text and
// loaded back as the default.
constexpr std::array<std::pair<StationSettings::Keying, const char *>, 5> kKeyingNames{{
    {StationSettings::Keying::Rts, "rts"},
    {StationSettings::Keying::Dtr, "dtr"},
    {StationSettings::Keying::Cat, "cat"},
    {StationSettings::Keying::Cm108, "cm108"},
    {StationSettings::Keying::None, "none"},
}};

// A stored number outside its range is taken for a damaged file: the default holds.
int intIn(const QSettings &settings, const QString &key, int low, int high, int fallback) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    // A value that does not parse, e.g. "abc", leaves ok false; gpio=9 lies above 8, so gpio stays
    // at its default 3.
    return ok && value >= low && value <= high ? value : fallback;
}

double doubleIn(const QSettings &settings, const QString &key, double low, double high,
                double fallback) {
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok && value >= low && value <= high ? value : fallback;
}

QString textOr(const QSettings &settings, const QString &key, const QString &fallback) {
    // A stored text that is blank after trimming counts as unset, so soundOutput never loads
    // empty.
    const QString value = settings.value(key).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString keyingName(StationSettings::Keying keying) {
    for (const auto &[method, name] : kKeyingNames)
        if (method == keying)
            return QString::fromLatin1(name);
    return {};
}

bool keyingFromName(const QString &name, StationSettings::Keying &keying) {
    for (const auto &[method, methodName] : kKeyingNames)
        if (name == QLatin1String(methodName)) {
            keying = method;
            return true;
        }
    return false;
}

StationSettings loadStationSettings() {
    const QSettings settings = configuration();
    const StationSettings defaults;
    StationSettings loaded;
    loaded.soundOutput = textOr(settings, QStringLiteral("station/sound"), defaults.soundOutput);
    // The description, CAT port and hidraw have no default and may load empty.
    loaded.soundOutputDescription =
        settings.value(QStringLiteral("station/soundDescription")).toString().trimmed();
    // The name is compared exactly, so "RTS" is not "rts"; an unknown or missing name leaves the
    // default keying.
    if (!keyingFromName(settings.value(QStringLiteral("station/keying")).toString(), loaded.keying))
        loaded.keying = defaults.keying;
    // A missing invert loads as false.
    loaded.invert = settings.value(QStringLiteral("station/invert"), false).toBool();
    loaded.catModel =
        intIn(settings, QStringLiteral("station/catModel"), 0, 999999, defaults.catModel);
    loaded.catPort = settings.value(QStringLiteral("station/catPort")).toString().trimmed();
    loaded.catSpeed =
        intIn(settings, QStringLiteral("station/catSpeed"), 300, 1000000, defaults.catSpeed);
    loaded.hidraw = settings.value(QStringLiteral("station/hidraw")).toString().trimmed();
    loaded.gpio = intIn(settings, QStringLiteral("station/gpio"), 1, 8, defaults.gpio);
    loaded.txDelayMs =
        intIn(settings, QStringLiteral("station/txDelayMs"), 0, 1000, defaults.txDelayMs);
    loaded.txTailMs =
        intIn(settings, QStringLiteral("station/txTailMs"), 0, 1000, defaults.txTailMs);
    // Level and twist are read as doubles: -12.5 is kept, -70 lies below -60 and loads as -12.
    loaded.levelDbfs =
        doubleIn(settings, QStringLiteral("station/levelDbfs"), -60.0, 0.0, defaults.levelDbfs);
    loaded.twistDb =
        doubleIn(settings, QStringLiteral("station/twistDb"), -6.0, 6.0, defaults.twistDb);
    return loaded;
}

void storeStationSettings(const StationSettings &station) {
    QSettings settings = configuration();
    settings.setValue(QStringLiteral("station/sound"), station.soundOutput);
    settings.setValue(QStringLiteral("station/soundDescription"), station.soundOutputDescription);
    settings.setValue(QStringLiteral("station/keying"), keyingName(station.keying));
    settings.setValue(QStringLiteral("station/invert"), station.invert);
    settings.setValue(QStringLiteral("station/catModel"), station.catModel);
    settings.setValue(QStringLiteral("station/catPort"), station.catPort);
    settings.setValue(QStringLiteral("station/catSpeed"), station.catSpeed);
    settings.setValue(QStringLiteral("station/hidraw"), station.hidraw);
    settings.setValue(QStringLiteral("station/gpio"), station.gpio);
    settings.setValue(QStringLiteral("station/txDelayMs"), station.txDelayMs);
    settings.setValue(QStringLiteral("station/txTailMs"), station.txTailMs);
    settings.setValue(QStringLiteral("station/levelDbfs"), station.levelDbfs);
    settings.setValue(QStringLiteral("station/twistDb"), station.twistDb);
    // sync writes at once, so that status reports a failed write here rather than when the object
    // goes away.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw Failure(error::PathFileAccess,
                      QStringLiteral("%1: Einstellungen können nicht gespeichert werden")
                          .arg(settings.fileName()));
}

} // namespace tarvik
