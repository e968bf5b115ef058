// The station settings as they are kept: what is stored comes back, and a file damaged by hand
// or by an older program gives the defaults, never a setting outside its range.

#include "common/com_ports.h"
#include "common/station_settings.h"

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

QTEST_GUILESS_MAIN(StationSettingsTest)
#include "tst_station_settings.moc"
