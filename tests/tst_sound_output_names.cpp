// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsa_card_outputs.h"
#include "platform/alsa_pcm_open.h"

#include <QTest>

using namespace tarvik;

// How a stable name is read: which way it is opened, and which card it needs.
class SoundOutputNamesTest : public QObject {
    Q_OBJECT

  private slots:
    void readingOfNames_data();
    void readingOfNames();
};

// Each row gives a device name, whether it must count as a sound server sink, and the ALSA card id
// expected from it. An empty card means there is no id to look up.
void SoundOutputNamesTest::readingOfNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sink");
    QTest::addColumn<QString>("card");
    QTest::newRow("default") << "default" << false << "";
    QTest::newRow("sink") << "alsa_output.usb-C-Media_USB_Audio_Device-00.analog-stereo" << true
                          << "";
    QTest::newRow("null sink") << "tarvik_sink" << true << "";
    QTest::newRow("card by id") << "plughw:CARD=Device,DEV=0" << false << "Device";
    QTest::newRow("card id only") << "hw:CARD=PCH" << false << "PCH";
    QTest::newRow("card id quoted") << "plughw:CARD=\"Device_1\",DEV=0" << false << "Device_1";
    QTest::newRow("another device of a card") << "sysdefault:CARD=Set" << false << "Set";
    // A card given by number, not by CARD=, yields no id.
    QTest::newRow("card number: no id to look up") << "plughw:1,0" << false << "";
    // A DEVICE= setting is not CARD=, so no card id comes out, and this is not a sink although a
    // sink's name is inside it.
    QTest::newRow("device of ALSA's own") << "pulse:DEVICE=tarvik_sink" << false << "";
}

void SoundOutputNamesTest::readingOfNames() {
    QFETCH(QString, name);
    QFETCH(bool, sink);
    QFETCH(QString, card);
    QCOMPARE(isSoundServerSink(name), sink);
    // Both readings are checked on every name, so each row pins down both answers at once.
    QCOMPARE(alsaCardId(name), card);
}

QTEST_GUILESS_MAIN(SoundOutputNamesTest)
#include "tst_sound_output_names.moc"
