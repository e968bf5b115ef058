// SPDX-License-Identifier: GPL-3.0-or-later
// The reports of a transmitter that cannot be keyed, and of a link port that cannot be opened:
// every keying report names what keys (PTT, the line or the chip, the port and its device),
// and a port whose device TARVIK_COM1 decides says so, since no choice in the program helps.
#include "platform/failure.h"
#include "platform/keyer.h"
#include "platform/testing/recording_serial_port.h"
#include "station/com_ports.h"
#include "station/port_hints.h"
#include "station/station_keyer.h"
#include "station/station_settings.h"

#include <QtTest>

using namespace tarvik;
using namespace Qt::StringLiterals;
using tarvik::testing::RecordingSerialPort;

class KeyingReportsTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup();
    void keyingReportsNameWhatKeys_data();
    void keyingReportsNameWhatKeys();
    void aPortReportSaysWhenTheVariableDecides_data();
    void aPortReportSaysWhenTheVariableDecides();
};

// Each case sets COM1 afresh: by the variable, or as the operator's choice (in the test's own
// configuration folder).
void KeyingReportsTest::cleanup() {
    qunsetenv("TARVIK_COM1");
    storeComDevice(u"COM1"_s, {});
}

namespace {

const QString kVariableLine =
    u"COM1 steht für /tmp/tarvik-com1, weil TARVIK_COM1=/tmp/tarvik-com1 gesetzt ist; das geht "
    "der Wahl unter „Einstellungen → Schnittstellen …“ vor, solange das Programm so gestartet "
    "wird."_s;

// COM1 leads to /tmp/tarvik-com1 by the variable, or by the operator's choice.
void setCom1(bool fromVariable) {
    if (fromVariable) {
        qputenv("TARVIK_COM1", "/tmp/tarvik-com1");
        return;
    }
    qunsetenv("TARVIK_COM1");
    storeComDevice(u"COM1"_s, u"/tmp/tarvik-com1"_s);
}

// The reason of the failure that acquiring and keying meet.
QString keyingFailure(Keyer &keyer) {
    try {
        keyer.acquire();
        keyer.key();
    } catch (const Failure &failure) {
        return failure.reason();
    }
    return {};
}

} // namespace

void KeyingReportsTest::keyingReportsNameWhatKeys_data() {
    QTest::addColumn<int>("keying");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("fromVariable");
    QTest::addColumn<QString>("failing"); // "open" or "line"
    QTest::addColumn<QStringList>("lines");

    const QString missing = u"/tmp/tarvik-com1: Gerät nicht vorhanden (nicht eingesteckt oder "
                            "falsch gewählt)"_s;
    const QString noRts = u"/tmp/tarvik-com1: RTS lässt sich nicht setzen"_s;
    const QString checkRts = u"Bitte prüfen, ob die Schnittstelle zum Sender führt und eine "
                             "Leitung RTS hat (Pseudo-Terminals und manche Adapter haben keine)."_s;
    const int rts = int(StationSettings::Keying::Rts);
    const int dtr = int(StationSettings::Keying::Dtr);
    QTest::newRow("RTS, device missing, from the variable")
        << rts << false << true << u"open"_s
        << QStringList{missing, u"PTT über RTS von COM1 (/tmp/tarvik-com1)"_s, kVariableLine};
    QTest::newRow("RTS, device missing, chosen in the program")
        << rts << false << false << u"open"_s
        << QStringList{missing, u"PTT über RTS von COM1 (/tmp/tarvik-com1)"_s};
    QTest::newRow("RTS, a line the device lacks, from the variable")
        << rts << false << true << u"line"_s
        << QStringList{noRts, u"PTT über RTS von COM1 (/tmp/tarvik-com1)"_s, checkRts,
                       kVariableLine};
    QTest::newRow("DTR inverted, device missing")
        << dtr << true << false << u"open"_s
        << QStringList{missing, u"PTT über DTR von COM1 (/tmp/tarvik-com1), invertiert"_s};
}

// Opening fails as a missing device does, or the line as on a pseudo-terminal.
void KeyingReportsTest::keyingReportsNameWhatKeys() {
    QFETCH(int, keying);
    QFETCH(bool, inverted);
    QFETCH(bool, fromVariable);
    QFETCH(QString, failing);
    QFETCH(QStringList, lines);
    setCom1(fromVariable);
    RecordingSerialPort port;
    const Failure failure = failing == u"open"_s ? Failure(error::PortNotFound, lines.first())
                                                 : Failure(error::DeviceIo, lines.first());
    if (failing == u"open"_s)
        port.openFailure = failure;
    else
        port.rtsFailure = port.dtrFailure = failure;
    StationSettings station;
    station.keying = StationSettings::Keying(keying);
    station.invert = inverted;
    const std::unique_ptr<Keyer> keyer = makeStationKeyer(station, u"COM1"_s, port);
    QCOMPARE(keyingFailure(*keyer).split(u'\n'), lines);
}

void KeyingReportsTest::aPortReportSaysWhenTheVariableDecides_data() {
    QTest::addColumn<bool>("fromVariable");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("said");
    QTest::newRow("missing, from the variable") << true << error::PortNotFound << true;
    QTest::newRow("held, from the variable") << true << error::PortInUse << true;
    QTest::newRow("missing, chosen in the program") << false << error::PortNotFound << false;
}

void KeyingReportsTest::aPortReportSaysWhenTheVariableDecides() {
    QFETCH(bool, fromVariable);
    QFETCH(int, number);
    QFETCH(bool, said);
    setCom1(fromVariable);
    const Failure failure(number, u"/tmp/tarvik-com1: Grund"_s);
    const Failure reported = withPortSource(failure, u"COM1"_s);
    QCOMPARE(reported.number(), number);
    QCOMPARE(reported.reason(),
             said ? u"/tmp/tarvik-com1: Grund\n"_s + kVariableLine : u"/tmp/tarvik-com1: Grund"_s);
}

QTEST_GUILESS_MAIN(KeyingReportsTest)
#include "tst_keying_reports.moc"
