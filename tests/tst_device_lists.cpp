// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/devices_command.h"
#include "platform/failure.h"
#include "platform/hidraw_list.h"
#include "platform/sound_server_sinks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvik;

namespace {

// A stand-in for the kernel's /sys/class/hidraw: each entry a folder, as the kernel's links
// lead to, with the device's uevent beneath it.
struct HidrawClass {
    // Stands in for the sysfs folder; it and every entry made by add are removed when the struct
    // goes out of scope.
    QTemporaryDir root;

    // Each entry becomes NAME/device, as a followed kernel link would. A null uevent leaves that
    // folder without a uevent file, which is how hidraw5 ends up with no name.
    void add(const QString &name, const QByteArray &uevent) const {
        const QString device = root.filePath(name + QStringLiteral("/device"));
        QVERIFY(QDir().mkpath(device));
        // isNull rather than isEmpty, so only a default-constructed array skips the file; an empty
        // literal would still write an empty uevent.
        if (uevent.isNull())
            return;
        QFile file(device + QStringLiteral("/uevent"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(uevent);
    }
};

} // namespace

class DeviceListsTest : public QObject {
    Q_OBJECT

  private slots:
    void hidrawDevicesByNumberWithTheirNames();
    void oneLinePerDeviceInThreeFields();
    void soundServerNotRunningIsToldInGerman();
};

void DeviceListsTest::hidrawDevicesByNumberWithTheirNames() {
    HidrawClass sys;
    // hidraw10 is added before hidraw2, so the expected order checks sorting by number: as text,
    // "hidraw10" would come before "hidraw2".
    sys.add(QStringLiteral("hidraw10"), "DRIVER=hid-generic\nHID_ID=0003:00001209:00007388\n"
                                        "HID_NAME=AIOC All-In-One-Cable\nHID_PHYS=usb-1/input3\n");
    sys.add(QStringLiteral("hidraw2"), "HID_ID=0003:00000D8C:0000013C\n"
                                       "HID_NAME=C-Media Electronics Inc. USB PnP Sound Device\n");
    sys.add(QStringLiteral("hidraw3"), "HID_ID=0005:0000046D:0000B33A\n"); // no name
    sys.add(QStringLiteral("hidraw4"), "HID_NAME=Keyboard\n");             // no ids
    sys.add(QStringLiteral("hidraw5"), QByteArray());                      // no uevent
    // Neither "power" nor "hidrawx" is "hidraw" followed by digits, and neither appears in the
    // expected list.
    sys.add(QStringLiteral("power"), "HID_NAME=not a device\n");
    sys.add(QStringLiteral("hidrawx"), "HID_NAME=not a device\n");

    // A name is followed by the vendor and product ids from HID_ID in lower case as four hex
    // digits, e.g. 00000D8C:0000013C gives 0d8c:013c. Only the ids remain when there is no name,
    // only the name when there are no ids, and the description is empty when there is no uevent.
    const QList<HidrawEntry> expected{
        {QStringLiteral("/dev/hidraw2"),
         QStringLiteral("C-Media Electronics Inc. USB PnP Sound Device (0d8c:013c)")},
        {QStringLiteral("/dev/hidraw3"), QStringLiteral("046d:b33a")},
        {QStringLiteral("/dev/hidraw4"), QStringLiteral("Keyboard")},
        {QStringLiteral("/dev/hidraw5"), QString()},
        {QStringLiteral("/dev/hidraw10"), QStringLiteral("AIOC All-In-One-Cable (1209:7388)")},
    };
    // The second argument is the folder the device paths are built in.
    QCOMPARE(availableHidrawDevices(sys.root.path(), QStringLiteral("/dev")), expected);
    // A missing class folder gives an empty list, not a Failure.
    QVERIFY(availableHidrawDevices(sys.root.filePath(QStringLiteral("missing"))).isEmpty());
}

void DeviceListsTest::oneLinePerDeviceInThreeFields() {
    // Serial entries carry three strings, but deviceLines prints only the first and the third.
    const DeviceLists lists{
        {{QStringLiteral("default"), QStringLiteral("Standardausgabe des Systems")},
         {QStringLiteral("plughw:CARD=Device,DEV=0"), QStringLiteral("USB Audio\tDevice\nA")}},
        {{QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"),
          QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART")},
         {QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyACM0"), QString()}},
        {{QStringLiteral("/dev/hidraw2"), QStringLiteral("C-Media (0d8c:013c)")}}};
    // Each line holds kind, device and description, separated by tabs. A tab or newline inside a
    // description becomes a blank so the line keeps its three fields: "USB Audio\tDevice\nA" gives
    // "USB Audio Device A". An empty description leaves a trailing tab.
    QCOMPARE(
        QString::fromUtf8(deviceLines(lists)),
        QStringLiteral("sound\tdefault\tStandardausgabe des Systems\n"
                       "sound\tplughw:CARD=Device,DEV=0\tUSB Audio Device A\n"
                       "serial\t/dev/serial/by-id/usb-FTDI_FT232R-if00-port0\tFT232R USB UART\n"
                       "serial\t/dev/ttyACM0\t\n"
                       "hidraw\t/dev/hidraw2\tC-Media (0d8c:013c)\n"));
}

// No server behind the socket: the report is ours, not the server library's "Connection refused".
void DeviceListsTest::soundServerNotRunningIsToldInGerman() {
    QTemporaryDir folder;
    // PULSE_SERVER points the sound server library at a socket path inside an empty folder, so
    // nothing listens there and the connection is refused.
    qputenv("PULSE_SERVER", "unix:" + folder.filePath(QStringLiteral("native")).toLocal8Bit());
    try {
        soundServerSinks();
        QFAIL("a list from a server that is not there");
    } catch (const Failure &failure) {
        QCOMPARE(failure.reason(),
                 QStringLiteral("Tonserver: Verbindung abgewiesen (läuft kein Tonserver?)"));
    }
    qunsetenv("PULSE_SERVER");
}

QTEST_GUILESS_MAIN(DeviceListsTest)
#include "tst_device_lists.moc"
