// The station settings as they are kept: what is stored comes back, and a file damaged by hand
// or by an older program gives the defaults, never a setting outside its range.

#include "common/com_ports.h"
#include "common/configuration_damage.h"
#include "common/settings_file_damage.h"
#include "common/station_settings.h"
#include "platform/testing/recording_prompts.h"

#include <QSettings>
#include <QtTest>

using namespace tarvik;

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
};

void StationSettingsTest::init() {
    QSettings(configurationFile(), QSettings::IniFormat).remove(QStringLiteral("station"));
}

void StationSettingsTest::nothingStoredIsTheProgramsBehaviourWithoutSettings() {
    const StationSettings loaded = loadStationSettings();
    QCOMPARE(loaded.soundOutput, QStringLiteral("default"));
    QCOMPARE(loaded.keying, StationSettings::Keying::Rts);
    QVERIFY(!loaded.invert);
    QCOMPARE(loaded.txDelayMs, 150);
    QCOMPARE(loaded.txTailMs, 0);
    QCOMPARE(loaded.levelDbfs, -12.0);
    QCOMPARE(loaded.twistDb, 0.0);
}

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
    QCOMPARE(loadStationSettings(), station);
}

void StationSettingsTest::aDamagedValueGivesItsDefault_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("unknown keying") << "keying"
                                    << "vox";
    QTest::newRow("delay too long") << "txDelayMs"
                                    << "1001";
    QTest::newRow("negative tail") << "txTailMs"
                                   << "-1";
    QTest::newRow("delay no number") << "txDelayMs"
                                     << "kurz";
    QTest::newRow("level above full scale") << "levelDbfs"
                                            << "3";
    QTest::newRow("twist too strong") << "twistDb"
                                      << "6.5";
    QTest::newRow("gpio 0") << "gpio"
                            << "0";
    QTest::newRow("gpio 9") << "gpio"
                            << "9";
    QTest::newRow("empty sound output") << "sound"
                                        << " ";
}

void StationSettingsTest::aDamagedValueGivesItsDefault() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    {
        QSettings settings(configurationFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("station/") + key, value);
    }
    QCOMPARE(loadStationSettings(), StationSettings());
}

void StationSettingsTest::keyingNamesGoBothWays() {
    for (const auto keying :
         {StationSettings::Keying::Rts, StationSettings::Keying::Dtr, StationSettings::Keying::Cat,
          StationSettings::Keying::Cm108, StationSettings::Keying::None}) {
        StationSettings::Keying back = StationSettings::Keying::None;
        QVERIFY(keyingFromName(keyingName(keying), back));
        QCOMPARE(back, keying);
    }
    StationSettings::Keying unchanged = StationSettings::Keying::Dtr;
    QVERIFY(!keyingFromName(QStringLiteral("RTS"), unchanged));
    QCOMPARE(unchanged, StationSettings::Keying::Dtr);
}

// A stray quote would take the lines behind it into its value: it is reported once, with the
// file and the line; the file stays as it is until a setting is written, which keeps it as
// tarvik16.conf.bak and keeps the lines that can be read.
void StationSettingsTest::aDamagedFileStaysUntilASettingChanges() {
    const QByteArray damaged = "[ports]\nCOM1=/dev/ttyUSB0\n\n[station]\ncatPort=\"127.0.0.1:4532\n"
                               "txDelayMs=300\n";
    const auto write = [](const QByteArray &bytes) {
        QFile file(configurationFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    write(damaged);
    tarvik::testing::RecordingPrompts prompts;
    reportConfigurationDamage(prompts);
    loadStationSettings();
    reportConfigurationDamage(prompts);
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY2(prompts.log[0].contains(configurationFile() + QStringLiteral(", Zeile 5 ")),
             qPrintable(prompts.log[0]));
    QCOMPARE(read(configurationFile()), damaged);

    storeComDevice(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(read(backupFile(configurationFile())), damaged);
    QCOMPARE(damagedLineOf(configurationFile()), std::nullopt);
    QCOMPARE(storedComDevice(QStringLiteral("COM1")), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(storedComDevice(QStringLiteral("COM2")), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(loadStationSettings().txDelayMs, 300);
    storeComDevice(QStringLiteral("COM1"), {});
    storeComDevice(QStringLiteral("COM2"), {});
}

QTEST_GUILESS_MAIN(StationSettingsTest)
#include "tst_station_settings.moc"
