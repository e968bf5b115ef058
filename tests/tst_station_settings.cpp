// SPDX-License-Identifier: GPL-3.0-or-later
// The station settings as they are kept: what is stored comes back; an entry damaged by hand or
// by an older program gives its default, never a setting outside its range, and is named with
// its value, as one that leaves the keying unknown when the method uses it.

#include "common/settings_file_damage.h"
#include "platform/testing/recording_prompts.h"
#include "station/com_ports.h"
#include "station/configuration_damage.h"
#include "station/station_settings.h"
#include "station/station_settings_notice.h"

#include "platform/failure.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

using namespace tarvik;

// Each private slot runs as one test, with init() called before each, so every test starts without
// a station group; some tests then write the whole file themselves.
class StationSettingsTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void nothingStoredIsTheProgramsBehaviourWithoutSettings();
    void whatIsStoredComesBack();
    void aDamagedValueGivesItsDefault_data();
    void aDamagedValueGivesItsDefault();
    void keyingNamesGoBothWays();
    void aDamagedFileStaysUntilASettingChanges();
    void storingKeepsEveryOtherEntry();
    void storingIntoAFileThatCannotBeWrittenFails();
    void aDamagedLineCostsOnlyItself_data();
    void aDamagedLineCostsOnlyItself();
};

void StationSettingsTest::init() {
    // Only the station group is removed through QSettings. Other sections, such as the COM ports,
    // stay in the file until a test overwrites or deletes it.
    QSettings(configurationFile(), QSettings::IniFormat).remove(QStringLiteral("station"));
}

void StationSettingsTest::nothingStoredIsTheProgramsBehaviourWithoutSettings() {
    // After init() nothing is stored under station, so every field checked here comes from the
    // defaults that loading falls back to.
    const StationSettings loaded = loadStationSettings();
    QCOMPARE(loaded.soundOutput, QStringLiteral("default"));
    QCOMPARE(loaded.keying, StationSettings::Keying::Rts);
    QVERIFY(!loaded.invert);
    QCOMPARE(loaded.txDelayMs, 150);
    QCOMPARE(loaded.txTailMs, 0);
    QCOMPARE(loaded.levelDbfs, -12.0);
    QCOMPARE(loaded.twistDb, 0.0);
}

// Every field is set to a value that is not a default, so a field that is lost between store and
// load makes the comparison fail.
void StationSettingsTest::whatIsStoredComesBack() {
    StationSettings station;
    station.soundOutput = QStringLiteral("alsa_output.usb-C-Media_USB_Audio_Device-00.analog");
    station.soundOutputDescription = QStringLiteral("USB PnP Sound Device Analog Stereo");
    station.keying = StationSettings::Keying::Cm108;
    station.invert = true;
    station.catModel = 1035;
    station.catPort = QStringLiteral("127.0.0.1:4532");
    station.catSpeed = 38400;
    station.hidraw = QStringLiteral("/dev/hidraw2");
    station.gpio = 4;
    station.txDelayMs = 500;
    station.txTailMs = 1000;
    station.levelDbfs = -20.5;
    station.twistDb = -6.0;
    storeStationSettings(station);
    // The round trip goes through the file: the store writes it and the load reads it back.
    QCOMPARE(loadStationSettings(), station);
}

// Registering the enum as a metatype lets addColumn and QFETCH carry StationEntry values in the
// data table.
Q_DECLARE_METATYPE(tarvik::StationEntry)

void StationSettingsTest::aDamagedValueGivesItsDefault_data() {
    QTest::addColumn<QString>("method"); // the keying written beside it, if any
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<StationEntry>("entry");
    // True when the damaged entry is the keying itself or one the written method uses.
    // unreadableKeying() must then report it.
    QTest::addColumn<bool>("keyingUnknown");
    using E = StationEntry;
    // The rows up to gpio 0 leave the keying unknown: either the keying line itself is bad, or an
    // entry that its method reads is bad (invert for dtr, model and speed for cat, gpio for
    // cm108).
    QTest::newRow("unknown keying") << ""
                                    << "keying"
                                    << "vox" << E::Keying << true;
    QTest::newRow("keying with a blank inside") << ""
                                                << "keying"
                                                << "c at" << E::Keying << true;
    QTest::newRow("keying as a list") << ""
                                      << "keying"
                                      << "rts, dtr" << E::Keying << true;
    QTest::newRow("invert neither true nor false") << "dtr"
                                                   << "invert"
                                                   << "vielleicht" << E::Invert << true;
    QTest::newRow("model no number, CAT") << "cat"
                                          << "catModel"
                                          << "IC-7300" << E::CatModel << true;
    // A number that parses is still refused when it is out of range; -1 gives the default like
    // text that is no number.
    QTest::newRow("model -1, CAT") << "cat"
                                   << "catModel"
                                   << "-1" << E::CatModel << true;
    QTest::newRow("speed too low, CAT") << "cat"
                                        << "catSpeed"
                                        << "110" << E::CatSpeed << true;
    // Both 9 and 0 are refused, so the gpio range is closed on each side; 4 and 5 are stored
    // elsewhere in this file without complaint.
    QTest::newRow("gpio 9, CM108") << "cm108"
                                   << "gpio"
                                   << "9" << E::Gpio << true;
    QTest::newRow("gpio 0, CM108") << "cm108"
                                   << "gpio"
                                   << "0" << E::Gpio << true;
    // The same damaged values, beside a method that does not read them, still give the default and
    // are still named, but keyingUnknown is false.
    QTest::newRow("model no number, RTS") << "rts"
                                          << "catModel"
                                          << "IC-7300" << E::CatModel << false;
    QTest::newRow("gpio 9, CAT") << "cat"
                                 << "gpio"
                                 << "9" << E::Gpio << false;
    QTest::newRow("invert, CM108") << "cm108"
                                   << "invert"
                                   << "ja" << E::Invert << false;
    // 1001 is refused, while 500 comes back unchanged in whatIsStoredComesBack.
    QTest::newRow("delay too long") << ""
                                    << "txDelayMs"
                                    << "1001" << E::TxDelay << false;
    QTest::newRow("negative tail") << ""
                                   << "txTailMs"
                                   << "-1" << E::TxTail << false;
    QTest::newRow("delay no number") << ""
                                     << "txDelayMs"
                                     << "kurz" << E::TxDelay << false;
    QTest::newRow("delay empty") << ""
                                 << "txDelayMs"
                                 << "" << E::TxDelay << false;
    QTest::newRow("level above full scale") << ""
                                            << "levelDbfs"
                                            << "3" << E::Level << false;
    QTest::newRow("level with a decimal comma") << ""
                                                << "levelDbfs"
                                                << "\"-12,5\"" << E::Level << false;
    // Even if "nan" parses as a double, it must still give the default, because NaN passes no
    // range comparison.
    QTest::newRow("level not a number") << ""
                                        << "levelDbfs"
                                        << "nan" << E::Level << false;
    // 6.5 is refused, while -6.0 round-trips in whatIsStoredComesBack.
    QTest::newRow("twist too strong") << ""
                                      << "twistDb"
                                      << "6.5" << E::Twist << false;
}

// Written into the file as an operator's editor would, not through QSettings, so that the
// value is what he typed.
void StationSettingsTest::aDamagedValueGivesItsDefault() {
    QFETCH(QString, method);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(StationEntry, entry);
    QFETCH(bool, keyingUnknown);
    QFile file(configurationFile());
    // mkpath creates the configuration directory when it does not exist yet, so the open below
    // cannot fail for that reason.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // Truncate removes whatever an earlier row or test left, so the file holds only the lines
    // written here.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = "[station]\n";
    if (!method.isEmpty())
        text += "keying=" + method.toUtf8() + '\n';
    text += key.toUtf8() + '=' + value.toUtf8() + '\n';
    file.write(text);
    file.close();

    const StoredStation stored = readStationSettings();
    // All fields are defaults except the keying from a method line, because the one damaged entry
    // must fall back to its default.
    StationSettings expected;
    if (!method.isEmpty())
        QVERIFY(keyingFromName(method, expected.keying));
    QCOMPARE(stored.settings, expected);
    // Exactly one entry is named, so a method line written beside the damaged entry must itself
    // read cleanly.
    QCOMPARE(stored.unreadable.size(), 1);
    QCOMPARE(stored.unreadable[0].entry, entry);
    QCOMPARE(stored.unreadable[0].value, QString(value).remove(u'"'));
    // stationKey maps each enum value to its INI key, for example TxDelay to "station/txDelayMs".
    QCOMPARE(stationKey(entry), QStringLiteral("station/") + key);
    // unreadableKeying is empty exactly when the keying can still be decided.
    QCOMPARE(unreadableKeying(stored).isEmpty(), !keyingUnknown);
    QCOMPARE(loadStationSettings(), expected);
}

void StationSettingsTest::keyingNamesGoBothWays() {
    for (const auto keying :
         {StationSettings::Keying::Rts, StationSettings::Keying::Dtr, StationSettings::Keying::Cat,
          StationSettings::Keying::Cm108, StationSettings::Keying::None}) {
        // back starts at None. For the None row, the check therefore proves only the return value,
        // not that anything was written.
        StationSettings::Keying back = StationSettings::Keying::None;
        QVERIFY(keyingFromName(keyingName(keying), back));
        QCOMPARE(back, keying);
    }
    // Letter case does not matter: "CAT" is the method stored as "cat".
    StationSettings::Keying upper = StationSettings::Keying::None;
    QVERIFY(keyingFromName(QStringLiteral("CAT"), upper));
    QCOMPARE(upper, StationSettings::Keying::Cat);
    QVERIFY(keyingFromName(QStringLiteral("Cm108"), upper));
    QCOMPARE(upper, StationSettings::Keying::Cm108);
    StationSettings::Keying unchanged = StationSettings::Keying::Dtr;
    // A trailing blank is refused; on failure the out parameter keeps its old value, shown by
    // unchanged still holding Dtr.
    QVERIFY(!keyingFromName(QStringLiteral("rts "), unchanged));
    QVERIFY(!keyingFromName(QString(), unchanged));
    QCOMPARE(unchanged, StationSettings::Keying::Dtr);
}

// A stray quote would take the lines behind it into its value: it is reported once, with the
// file and the line; the file stays as it is until a setting is written, which keeps it as
// tarvik16.conf.bak and keeps the lines that can be read.
void StationSettingsTest::aDamagedFileStaysUntilASettingChanges() {
    const QByteArray damaged = "[ports]\nCOM1=/dev/ttyUSB0\n\n[station]\ncatPort=\"127.0.0.1:4532\n"
                               "txDelayMs=300\n";
    // The QFile closes when the lambda returns, so the bytes are on disk before anything reads the
    // file.
    const auto write = [](const QByteArray &bytes) {
        QFile file(configurationFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto read = [](const QString &path) {
        QFile file(path);
        // A file that cannot be opened reads as empty bytes, so a missing backup never compares
        // equal to damaged.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    write(damaged);
    tarvik::testing::RecordingPrompts prompts;
    reportConfigurationDamage(prompts);
    loadStationSettings();
    // Reporting twice, with a load in between, must still give one message: the damage is reported
    // once.
    reportConfigurationDamage(prompts);
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.log[0].contains(configurationFile() + QStringLiteral(", Zeile 5 ")),
             qPrintable(prompts.log[0]));
    // Neither the report nor the load may rewrite or repair the file.
    QCOMPARE(read(configurationFile()), damaged);

    // Storing a COM device is the first write; it must copy the damaged file to the backup before
    // rewriting it.
    storeComDevice(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(read(backupFile(configurationFile())), damaged);
    QCOMPARE(damagedLinesOf(configurationFile()), QList<int>{});
    // COM1 from the damaged file survives the rewrite, and txDelayMs, which comes after the broken
    // line, still reads 300.
    QCOMPARE(storedComDevice(QStringLiteral("COM1")), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(storedComDevice(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(loadStationSettings().txDelayMs, 300);
    // Both devices are set back to empty so that this test's ports do not carry into later tests.
    storeComDevice(QStringLiteral("COM1"), {});
    storeComDevice(QStringLiteral("COM2"), {});
}

// The COM choice, entries of a newer program and the file's own lines around the station's
// stay as they were; an unreadable entry is overwritten with the one stored, and the store
// reports nothing.
void StationSettingsTest::storingKeepsEveryOtherEntry() {
    QFile file(configurationFile());
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The input holds an unknown key (future), an unreadable keying (KAT matches no name even
    // ignoring case), an unreadable level, and a whole unknown section.
    file.write("[General]\nCOM1=/dev/ttyUSB0\n\n[station]\nkeying=KAT\nfuture=42\n"
               "levelDbfs=laut\n\n[zukunft]\nwert=1\n");
    file.close();
    StationSettings station;
    station.keying = StationSettings::Keying::Cat;
    station.levelDbfs = -20.0;
    // The store replaces only the two unreadable entries with valid values.
    storeStationSettings(station);

    const StoredStation stored = readStationSettings();
    QCOMPARE(stored.settings, station);
    // After the store, nothing is left unreadable, so the store wrote a clean value over each bad
    // one.
    QVERIFY(stored.unreadable.isEmpty());
    QSettings settings(configurationFile(), QSettings::IniFormat);
    // QSettings maps the [General] section to top-level keys, so COM1 is read without a group
    // prefix.
    QCOMPARE(settings.value(QStringLiteral("COM1")).toString(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(settings.value(QStringLiteral("station/future")).toString(), QStringLiteral("42"));
    QCOMPARE(settings.value(QStringLiteral("zukunft/wert")).toString(), QStringLiteral("1"));
}

// A file that cannot be written (here a folder stands in its place, which no one, root
// included, can write as a file): the store says so, naming the file.
void StationSettingsTest::storingIntoAFileThatCannotBeWrittenFails() {
    QFile::remove(configurationFile());
    QVERIFY(QDir().mkpath(configurationFile()));
    // The guard removes the directory even when QFAIL or a failed QCOMPARE leaves the test early.
    const auto restore = qScopeGuard([] { QDir(configurationFile()).removeRecursively(); });
    StationSettings station;
    station.gpio = 5;
    try {
        storeStationSettings(station);
        // This line is reached only if the store returns instead of throwing Failure.
        QFAIL("stored into a file that cannot be written");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), error::PathFileAccess);
        // The reason must begin with the file's path, so the report names the file.
        QVERIFY2(failure.reason().startsWith(configurationFile()), qPrintable(failure.reason()));
    }
}

namespace {

// A whole file as the program writes it, with every entry stored (line 5 is the output's).
const QByteArray kStoredFile = "[ports]\n"
                               "COM1=/dev/ttyUSB0\n"
                               "\n"
                               "[station]\n"
                               "sound=alsa_output.usb-C-Media\n"
                               "soundDescription=USB PnP Sound Device\n"
                               "keying=cat\n"
                               "invert=true\n"
                               "catModel=1035\n"
                               "catPort=127.0.0.1:4532\n"
                               "catSpeed=38400\n"
                               "hidraw=/dev/hidraw2\n"
                               "gpio=4\n"
                               "txDelayMs=200\n"
                               "txTailMs=50\n"
                               "levelDbfs=-20\n"
                               "twistDb=2\n";

// The fields match kStoredFile one for one. Any change to that file must be made here too, or
// every row of the damaged-line test fails.
StationSettings storedSettings() {
    StationSettings station;
    station.soundOutput = QStringLiteral("alsa_output.usb-C-Media");
    station.soundOutputDescription = QStringLiteral("USB PnP Sound Device");
    station.keying = StationSettings::Keying::Cat;
    station.invert = true;
    station.catModel = 1035;
    station.catPort = QStringLiteral("127.0.0.1:4532");
    station.catSpeed = 38400;
    station.hidraw = QStringLiteral("/dev/hidraw2");
    station.gpio = 4;
    station.txDelayMs = 200;
    station.txTailMs = 50;
    station.levelDbfs = -20.0;
    station.twistDb = 2.0;
    return station;
}

// The settings with the default in place of one entry.
StationSettings withDefault(StationEntry entry) {
    StationSettings station = storedSettings();
    // A default-constructed value supplies the default for whichever single field the switch
    // resets.
    const StationSettings defaults;
    switch (entry) {
    case StationEntry::Sound:
        station.soundOutput = defaults.soundOutput;
        break;
    case StationEntry::SoundDescription:
        station.soundOutputDescription = defaults.soundOutputDescription;
        break;
    case StationEntry::Keying:
        station.keying = defaults.keying;
        break;
    case StationEntry::Invert:
        station.invert = defaults.invert;
        break;
    case StationEntry::CatModel:
        station.catModel = defaults.catModel;
        break;
    case StationEntry::CatPort:
        station.catPort = defaults.catPort;
        break;
    case StationEntry::CatSpeed:
        station.catSpeed = defaults.catSpeed;
        break;
    case StationEntry::Hidraw:
        station.hidraw = defaults.hidraw;
        break;
    case StationEntry::Gpio:
        station.gpio = defaults.gpio;
        break;
    case StationEntry::TxDelay:
        station.txDelayMs = defaults.txDelayMs;
        break;
    case StationEntry::TxTail:
        station.txTailMs = defaults.txTailMs;
        break;
    case StationEntry::Level:
        station.levelDbfs = defaults.levelDbfs;
        break;
    case StationEntry::Twist:
        station.twistDb = defaults.twistDb;
        break;
    }
    return station;
}

// Returns empty bytes when the file cannot be opened, so a missing backup never equals the content
// that was written.
QByteArray fileContent(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void StationSettingsTest::aDamagedLineCostsOnlyItself_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("damaged"); // the lines
    QTest::addColumn<int>("entry");          // the entry it held; -1 for none
    QTest::addColumn<QString>("value");      // as written
    QTest::addColumn<bool>("refused");       // nothing may be played

    // Because the file ends with a newline, split leaves a trailing empty element; join restores
    // that final newline.
    const QList<QByteArray> lines = kStoredFile.split('\n');
    for (int i = 4; i < 17; ++i) {
        QList<QByteArray> damaged = lines;
        // The quote goes right after '=', so "txTailMs=50" becomes "txTailMs=\"50".
        damaged[i].insert(damaged[i].indexOf('=') + 1, '"');
        // StationEntry(i - 4) assumes the entries appear in the file in enum order, from Sound at
        // i=4 to Twist at i=16.
        const auto entry = StationEntry(i - 4);
        // A row is refused when the damaged entry is the sound output or, according to
        // keyingEntry, an entry that cat keying uses.
        const bool refused =
            entry == StationEntry::Sound || keyingEntry(entry, StationSettings::Keying::Cat);
        QTest::addRow("stray quote in %s", lines[i].left(lines[i].indexOf('=')).constData())
            << damaged.join('\n') << QList<int>{i + 1} << int(entry)
            << QString::fromUtf8(damaged[i].mid(damaged[i].indexOf('=') + 1)) << refused;
    }
    QTest::newRow("a line of no entry")
        << QByteArray(kStoredFile).replace("keying=cat\n", "keying=cat\nKaffee \"kochen\n")
        << QList<int>{8} << -1 << QString() << false;
    QTest::newRow("bytes that are no UTF-8")
        << QByteArray(kStoredFile).replace("txTailMs=50", "txTailMs=5\xff") << QList<int>{15}
        << int(StationEntry::TxTail) << QStringLiteral("5\ufffd") << false;
    // The entry under it could be taken for one of another section: it is passed over too.
    QTest::newRow("the first section's line cut short")
        << QByteArray(kStoredFile).replace("[ports]\n", "[po\n") << QList<int>{1, 2} << -1
        << QString() << false;
}

// Each damaged line is passed over by itself: the entries around it, before and behind, are read
// as stored; the damaged entry is named with its line and keeps its default, and one that chooses
// the keying or the output refuses every command. Storing what was read, as OK in "Sender und
// Ton" does, writes back every entry and keeps the damaged file as tarvik16.conf.bak.
void StationSettingsTest::aDamagedLineCostsOnlyItself() {
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, damaged);
    QFETCH(int, entry);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    {
        QFile file(configurationFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Deleting the file at the end keeps one row's content from reaching the next row or test.
    const auto restore = qScopeGuard([] { QFile::remove(configurationFile()); });

    const StoredStation stored = readStationSettings();
    const bool ofAnEntry = entry >= 0;
    // When no entry was damaged, every stored value must come back unchanged.
    QCOMPARE(stored.settings, ofAnEntry ? withDefault(StationEntry(entry)) : storedSettings());
    if (ofAnEntry)
        QCOMPARE(stored.unreadable,
                 (QList<UnreadableEntry>{{StationEntry(entry), value, damaged[0]}}));
    else
        QCOMPARE(stored.unreadable, QList<UnreadableEntry>{});
    // damagedLinesOf must list exactly the expected lines, in the same 1-based numbering.
    QCOMPARE(damagedLinesOf(configurationFile()), damaged);
    // Only the row with the cut header starts with "[po", and it is the only row that loses the
    // COM1 entry.
    const bool portsKept = !content.startsWith("[po\n");
    QCOMPARE(storedComDevice(QStringLiteral("COM1")),
             portsKept ? QStringLiteral("/dev/ttyUSB0") : QString());

    tarvik::testing::RecordingPrompts prompts;
    StationSettingsNotice notice(prompts);
    // admits returns false exactly for the rows marked refused.
    QCOMPARE(notice.admits(stored), !refused);
    if (ofAnEntry) {
        // One message is expected, naming the file and, in parentheses, the line number.
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.log[0].contains(configurationFile()) &&
                     prompts.log[0].contains(QStringLiteral("(Zeile %1").arg(damaged[0])),
                 qPrintable(prompts.log[0]));
    }

    // Storing what was read must back up the damaged content unchanged, then rewrite every entry,
    // so nothing stays unreadable and the same settings come back.
    storeStationSettings(stored.settings);
    QCOMPARE(fileContent(backupFile(configurationFile())), content);
    QCOMPARE(damagedLinesOf(configurationFile()), QList<int>{});
    const StoredStation back = readStationSettings();
    QCOMPARE(back.settings, stored.settings);
    QCOMPARE(back.unreadable, QList<UnreadableEntry>{});
    QCOMPARE(storedComDevice(QStringLiteral("COM1")),
             portsKept ? QStringLiteral("/dev/ttyUSB0") : QString());
}

QTEST_GUILESS_MAIN(StationSettingsTest)
#include "tst_station_settings.moc"
