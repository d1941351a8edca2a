// The read-all sequence against the emulated device: generations, request order, set-range
// layouts, high point, serial number, and a device that stops answering.

#include "app/curve/courbe.h"
#include "tests/support/devicepokes.h"
#include "tests/support/screenbench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <climits>

namespace {

// The devices, the first at the given firmware.
QList<emu::DeviceConfig> firstAtFirmware(QList<emu::DeviceConfig> devices, int firmware) {
    // The list is a copy, so the caller's devices stay as they were. The list must hold at least
    // one device. Hundreds become the major number and the rest the minor: 270 gives 2 and 70, 311
    // gives 3 and 11.
    devices[0].major = firmware / 100;
    devices[0].minor = firmware % 100;
    return devices;
}

// A main window connected to the devices' first at the given firmware, with the unit list as
// the activation leaves it (filled, pair 1 selected).
struct ReadAllBench : ScreenBench {
    // The version replaces the firmware set in the first device's configuration, so a device built
    // as 3.11 and opened with 299 runs as 2.99. Further devices keep their own firmware.
    ReadAllBench(const QList<emu::DeviceConfig>& devices, double version)
        : ScreenBench(firstAtFirmware(devices, int(version))) {
        screen.Donne_ListeUnites();
        // The list has to be filled first: selecting an index in an empty combo box has no effect.
        // Pair 1 is also what an unknown pair code falls back on in the setRange rows.
        screen.setRange().ListeUnites->setCurrentIndex(1);
        connectedToFirmware(int(version));
    }
};

// Each value is cut to its low eight bits by the cast, so callers split wider addresses
// themselves.
QString hexRequest(std::initializer_list<int> head) {
    QByteArray bytes;
    for (int b : head)
        bytes.append(char(b));
    return requestOf(bytes);
}
// One FE request for each address, both ends included: 64 to 67 gives four requests.
QStringList byteReads(int from, int to) {
    QStringList out;
    for (int a = from; a <= to; ++a)
        out << hexRequest({0xFE, a});
    return out;
}
// Both ends are included. The address goes out as an offset from 512 behind a zero byte, so 544 is
// sent as 32 and 767 as 255, the last offset that one byte can hold.
QStringList externalReads(int from, int to) {
    QStringList out;
    for (int a = from; a <= to; ++a)
        out << hexRequest({0xFB, 0, a - 512});
    return out;
}
// The address goes out low byte first, then the count: eight bytes from 704 (0x02C0) become F3 C0
// 02 08.
QString blockRead(int address, int count) {
    return hexRequest({0xF3, address & 0xFF, address >> 8, count});
}

} // namespace

// QTest runs the private slots in declaration order and feeds each one from the slot of the same
// name ending in _data, where there is one. Every test builds its own bench, so values poked into
// a device do not reach the next test.
class TestReadAll : public QObject {
    Q_OBJECT
private slots:
    void generation_data();
    void generation();
    void requestOrderBlocks();
    void requestOrderBytes();
    void pagesOfTheDevice();
    void commaLocale();
    void setRange_data();
    void setRange();
    void byteReaderWithoutDevice();
    void highPoint_data();
    void highPoint();
    void highPointReadFails_data();
    void highPointReadFails();
    void serialNumber_data();
    void serialNumber();
    void silentHalfWay_data();
    void silentHalfWay();
    void anotherDeviceGoesSilent();
    void crcFailureEndsTheSequence();
    void hourglass();
};

// The two rows sit on either side of the limit between the generations. Both first requests go to
// the serial number at 64, as four single bytes or as one block, so the first request alone tells
// which reader ran.
void TestReadAll::generation_data() {
    QTest::addColumn<double>("version");
    QTest::addColumn<QString>("first");
    QTest::newRow("299 reads bytes") << 299.0 << hexRequest({0xFE, 64});
    QTest::newRow("300 reads blocks") << 300.0 << blockRead(64, 4);
}

void TestReadAll::generation() {
    QFETCH(double, version);
    QFETCH(QString, first);
    ReadAllBench b({EmulatedDevice().type(24).firmware(3, 11)}, version);
    b.screen.Lire_Click();
    const QStringList requests = b.takeRequests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first(), first);
    // The version read inside the sequence does not change the generation it runs.
    const bool blocks = version >= 300;
    // F0 is the version request of the byte generation; the block generation reads its version as
    // four bytes at 32 instead.
    QCOMPARE(requests.contains(hexRequest({0xF0})), !blocks);
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestReadAll::requestOrderBlocks() {
    ReadAllBench b({EmulatedDevice().type(24).firmware(3, 11)}, 311);
    b.screen.Lire->click();
    // The comparison covers length and order. The 19 entries are also the total in
    // silentHalfWay_data, and its cut-off points are positions in this list: a step added or moved
    // here shifts those rows too.
    const QStringList expected = {
        blockRead(64, 4),        blockRead(100, 1),
        blockRead(14, 4), // serial, Modbus, gain
        blockRead(32, 4), // version
        blockRead(704, 8),       blockRead(32, 22),
        blockRead(55, 22),      // counters
        hexRequest({0xFE, 82}), // time encoding
        blockRead(0, 20),        blockRead(21, 10),
        blockRead(124, 6),                                // settings, end of course
        blockRead(68, 4),                                 // modification date
        hexRequest({0xFE, 81}),  blockRead(64, 20),       // set range
        blockRead(14, 4),        blockRead(18, 4),        // dead band: gain, offset
        hexRequest({0xFE, 101}), hexRequest({0xFE, 102}), // product code
        blockRead(6, 4),                                  // high point
    };
    QCOMPARE(b.takeRequests(), expected);
    QVERIFY(b.desktop().boxes.isEmpty());
}

// The byte generation has no Modbus address and no product code to read: addresses 100 to 102 are
// absent from the list.
void TestReadAll::requestOrderBytes() {
    ReadAllBench b({EmulatedDevice().type(6).firmware(2, 70)}, 270);
    b.screen.Lire_Click();
    QStringList expected = byteReads(64, 67) + byteReads(14, 17); // serial, gain
    // The version is the ninth request, after four serial number bytes and four gain bytes. The
    // silentHalfWay row that answers eight requests relies on that position.
    expected << hexRequest({0xF0});
    // Five runs of 32 bytes, starting at 544, 576, 608, 640 and 672, which makes 160 requests. The
    // lower run from 512 comes only after them.
    for (int stamp = 544; stamp < 704; stamp += 32) // dates, then the names
        expected += externalReads(stamp, stamp + 31);
    expected += externalReads(512, 543) + externalReads(704, 711) + externalReads(766, 767);
    expected += byteReads(36, 53) + byteReads(23, 23);
    // Address 28 is read after 29 and 30, so these cannot be merged into one ascending run.
    expected += byteReads(26, 27) + byteReads(29, 30) + byteReads(28, 28) + byteReads(124, 129);
    expected += byteReads(68, 71); // modification date
    // The layout marker at 81 and the pair code at 76 come first, then each high end before its
    // low end: 74-75 before 72-73, and 79-80 before 77-78.
    expected += byteReads(81, 81) + byteReads(76, 76) + byteReads(74, 75) + byteReads(72, 73) +
                byteReads(79, 80) + byteReads(77, 78);
    // Bytes 14 to 17 are the gain, read here a second time, and 18 to 21 the offset.
    expected += byteReads(0, 1) + byteReads(14, 21); // dead band, gain, offset
    expected += byteReads(6, 9);                     // high point
    QCOMPARE(b.takeRequests(), expected);
    QVERIFY(b.desktop().boxes.isEmpty());
}

void TestReadAll::pagesOfTheDevice() {
    // The factory device shows a plausible actuator on every page.
    ReadAllBench b({EmulatedDevice().type(24).firmware(3, 11)}, 311);
    b.screen.Lire_Click();
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.screen.NumeroSerie->text(), QStringLiteral("12345"));
    QCOMPARE(b.screen.maintenance().ValeurNumeroSerie->text(), QStringLiteral("12345"));
    QCOMPARE(b.screen.maintenance().TextModbusAddress->text(), QStringLiteral("1"));
    QCOMPARE(b.screen.Version->text(), QStringLiteral("(24) 3.11"));
    QCOMPARE(b.screen.display().NbCommandesMoteur->text(), QStringLiteral("15234"));
    QCOMPARE(b.screen.display().DureeMoyenne->text(), QStringLiteral("160"));
    QCOMPARE(b.screen.display().TempMax->text(), QStringLiteral("45 / 113"));
    QCOMPARE(b.screen.display().TempMin->text(), QStringLiteral("-5 / 23"));
    QCOMPARE(b.screen.configuration().ValeurCourantMax->text(), QStringLiteral("800"));
    QCOMPARE(b.screen.configuration().ValeurAction->text(), QStringLiteral("10"));
    QCOMPARE(b.screen.configuration().ValeurRepos->text(), QStringLiteral("5"));
    QVERIFY(b.screen.configuration().PerteSignal[1]->isChecked());
    QCOMPARE(b.screen.alarms().ValeurSeuilHaut->text(), QStringLiteral("90"));
    QCOMPARE(b.screen.alarms().ValeurSeuilBas->text(), QStringLiteral("10"));
    QVERIFY(b.screen.alarms().SeuilAlarmeHaute->isChecked());
    QVERIFY(!b.screen.alarms().SeuilAlarmeBasse->isChecked());
    QCOMPARE(b.screen.display().LabelNbFDC->text(), QStringLiteral("3 / 5"));
    QCOMPARE(b.screen.display().LabelExtraTops->text(), QStringLiteral("extra tops = 2"));
    QCOMPARE(b.screen.maintenance().ctn_text[8]->text(), QStringLiteral("2"));
    QCOMPARE(b.screen.setRange().ListeUnites->currentText(), QStringLiteral("PSI-bar"));
    // Box 0 is the bar side and box 1 the PSI side of the same high end: 10 bar is about 145 PSI.
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[0]->text(), QStringLiteral("10.00"));
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("145.0"));
    QCOMPARE(b.screen.configuration().BandeMorte->text(), QStringLiteral("0.20"));
    QCOMPARE(b.screen.configuration().LabelDeadBand->text(), QStringLiteral("0.20"));
    // Type 24 counts 1088 steps to a turn on this path, so 5.000 stands for a count of 5440, as in
    // the highPoint rows.
    QCOMPARE(b.screen.setRange().ValeurPointHaut->text(), QStringLiteral("5.000"));
    QCOMPARE(b.screen.setRange().CodeProduit, 0);
    // The curve takes both scales from the boxes and is left on scale 1.
    QCOMPARE(b.screen.Courbe->IndexUnite(), 1);
    QCOMPARE(b.screen.Courbe->ValeurMax(), QStringLiteral("145.0"));
    // Switching the scale makes ValeurMax answer for the other unit, which shows that the curve
    // holds both scales and not just the selected one.
    b.screen.Courbe->setIndexUnite(0);
    QCOMPARE(b.screen.Courbe->ValeurMax(), QStringLiteral("10.00"));
    QVERIFY(!b.screen.MessagesMasques);
}

void TestReadAll::commaLocale() {
    const QLocale previous;
    // The default locale belongs to the whole process. It is set before the bench is built, so the
    // window is created under it as well.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ReadAllBench b({EmulatedDevice().type(24).firmware(3, 11)}, 311);
    // 0xFFFF is read as a signed -1, which in hundredths is -0,01: one value that shows both the
    // sign and the decimal comma.
    poke16(b.device(), 72, 0xFFFF);
    b.screen.Lire_Click();
    // The locale goes back before the first check, because a failing QCOMPARE returns from the
    // function at once and would leave French set for the tests that follow.
    QLocale::setDefault(previous);
    QCOMPARE(b.screen.setRange().ValeurEtalonnageBas[0]->text(), QStringLiteral("-0,01"));
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[1]->text(), QStringLiteral("145,0"));
    QCOMPARE(b.screen.configuration().BandeMorte->text(), QStringLiteral("0,20"));
    QCOMPARE(b.screen.configuration().ValeurRepos->text(), QStringLiteral("5"));
    // The curve reads the boxes in the same locale.
    QCOMPARE(b.screen.Courbe->ValeurMax(), QStringLiteral("145,0"));
    b.screen.Courbe->setIndexUnite(0);
    QCOMPARE(b.screen.Courbe->ValeurMin(), QStringLiteral("-0,01"));
}

void TestReadAll::setRange_data() {
    QTest::addColumn<int>("firmware"); // 311: blocks, 270: bytes
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("code"); // byte 76
    QTest::addColumn<int>("low");  // 72-73
    QTest::addColumn<int>("high"); // 74-75
    QTest::addColumn<int>("lowB"); // 77-78
    QTest::addColumn<int>("highB");
    QTest::addColumn<int>("pair");
    QTest::addColumn<QStringList>("boxes"); // low(0), high(0), low(1), high(1)

    // With marker 214 the decimals depend on the pair and the side: here 1234 is in tenths and
    // gives 123.4, while 2000 on the other side is a whole number.
    QTest::newRow("214, GPM-L/s") << 311 << 214 << 0 << 0 << 1234 << 0 << 2000 << 0
                                  << QStringList{"0.0", "123.4", "0", "2000"};
    // Marker 213 keeps the second side in hundredths, so 14500 gives 145.0. Under 214 the same
    // 145.0 is stored as 1450.
    QTest::newRow("213, PSI-bar") << 311 << 213 << 1 << 50 << 1000 << 730 << 14500 << 1
                                  << QStringList{"0.50", "10.00", "7.3", "145.0"};
    QTest::newRow("212 on blocks: tenths") << 311 << 212 << 2 << 5 << 105 << 7 << 149 << 2
                                           << QStringList{"0.5", "10.5", "0.7", "14.9"};
    // Marker 0 on a block device still holds both sides, in tenths: 1000 gives 100.00, where the
    // current layout would give 10.00.
    QTest::newRow("marker 0 on blocks: tenths") << 311 << 0 << 1 << 0 << 1000 << 0 << 1450 << 1
                                                << QStringList{"0.00", "100.00", "0.0", "145.0"};
    QTest::newRow("erased marker 255: current") << 311 << 255 << 1 << 0 << 1000 << 0 << 1450 << 1
                                                << QStringList{"0.00", "10.00", "0.0", "145.0"};
    // Feet-Meter is stored in whole units under both of these markers. Only the display adds
    // decimals, so 30 shows as 30.00.
    QTest::newRow("Feet-Meter unscaled at 213") << 311 << 213 << 3 << 3 << 30 << 10 << 98 << 3
                                                << QStringList{"3.00", "30.00", "10.0", "98.0"};
    QTest::newRow("Feet-Meter unscaled at 0") << 311 << 0 << 3 << 3 << 30 << 10 << 98 << 3
                                              << QStringList{"3.00", "30.00", "10.0", "98.0"};
    QTest::newRow("%-% at 214") << 311 << 214 << 4 << 0 << 1000 << 0 << 1000 << 4
                                << QStringList{"000.0", "100.0", "000.0", "100.0"};
    // Both low ends hold a signed -1. The same raw value shows as -0.01 on the side kept in
    // hundredths and -0.1 on the side kept in tenths.
    QTest::newRow("negative low value") << 311 << 214 << 1 << 0xFFFF << 1000 << 0xFFFF << 1450 << 1
                                        << QStringList{"-0.01", "10.00", "-0.1", "145.0"};
    // Code 7 has no entry in the list, so the selection made by the bench stays and the values are
    // scaled as pair 1.
    QTest::newRow("unknown pair 7 keeps pair 1") << 311 << 214 << 7 << 0 << 1000 << 0 << 1450 << 1
                                                 << QStringList{"0.00", "10.00", "0.0", "145.0"};
    QTest::newRow("bytes, 214") << 270 << 214 << 1 << 0 << 1000 << 0 << 1450 << 1
                                << QStringList{"0.00", "10.00", "0.0", "145.0"};
    // The byte reader applies the 213 scaling too: 1234 in hundredths shows as 12.3 and 2000 as
    // 20, a tenth of what the first row shows for 214.
    QTest::newRow("bytes, 213") << 270 << 213 << 0 << 0 << 1234 << 0 << 2000 << 0
                                << QStringList{"0.0", "12.3", "0", "20"};
    QTest::newRow("bytes, 212: tenths") << 270 << 212 << 1 << 0 << 1000 << 0 << 1450 << 1
                                        << QStringList{"0.00", "100.00", "0.0", "145.0"};
    QTest::newRow("bytes, 212, Feet-Meter") << 270 << 212 << 3 << 0 << 30 << 0 << 98 << 3
                                            << QStringList{"0.00", "30.00", "0.0", "98.0"};
    // Legacy layout: one pair in tenths; the set-range page converts it into the other unit.
    QTest::newRow("legacy code 0: bar") << 270 << 200 << 0 << 5 << 100 << 0 << 0 << 1
                                        << QStringList{"0.50", "10.00", "7.3", "145.0"};
    // Marker 211 is the last legacy one, since 212 already has both sides. The stored side is PSI:
    // 10 is 1.0 PSI, converted to 0.07 bar, and 1450 is 145.0 PSI, converted to 10.00 bar.
    QTest::newRow("legacy code 1: PSI") << 270 << 211 << 1 << 10 << 1450 << 0 << 0 << 1
                                        << QStringList{"0.07", "10.00", "1.0", "145.0"};
    // Code 2 selects pair 0, not pair 2. The stored 1234 is 123.4 GPM, shown without decimals as
    // 123, and its conversion into L/s gives 7.8.
    QTest::newRow("legacy code 2: GPM")
        << 270 << 200 << 2 << 0 << 1234 << 0 << 0 << 0 << QStringList{"0.0", "7.8", "0", "123"};
    // The pair is still selected, but the stored 5 and 100 must not appear in a box.
    QTest::newRow("legacy code 3 fills nothing")
        << 270 << 200 << 3 << 5 << 100 << 0 << 0 << 3 << QStringList{"0.00", "0.00", "0.0", "0.0"};
}

void TestReadAll::setRange() {
    QFETCH(int, firmware);
    QFETCH(int, marker);
    QFETCH(int, code);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, lowB);
    QFETCH(int, highB);
    QFETCH(int, pair);
    QFETCH(QStringList, boxes);
    ReadAllBench b({firmware >= 300 ? EmulatedDevice().type(24).firmware(3, 11)
                                    : EmulatedDevice().type(6).firmware(2, 70)},
                   firmware);
    emu::Device& d = b.device();
    // The pokes must come before Lire_Click, which is the only read in this test. The addresses
    // match the data columns: 81 marker, 76 code, 72 and 74 first side, 77 and 79 second side.
    d.poke(81, std::uint8_t(marker));
    d.poke(76, std::uint8_t(code));
    poke16(d, 72, low);
    poke16(d, 74, high);
    poke16(d, 77, lowB);
    poke16(d, 79, highB);
    b.screen.Lire_Click();

    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.screen.setRange().ListeUnites->currentIndex(), pair);
    const QStringList shown = {b.screen.setRange().ValeurEtalonnageBas[0]->text(),
                               b.screen.setRange().ValeurEtalonnageHaut[0]->text(),
                               b.screen.setRange().ValeurEtalonnageBas[1]->text(),
                               b.screen.setRange().ValeurEtalonnageHaut[1]->text()};
    QCOMPARE(shown, boxes);
    // In the legacy layout only one side comes from the device. IndexFocus names that box, and the
    // other one is converted from it: 0 for code 0 (bar), 1 for codes 1 and 2 (PSI, GPM).
    if (firmware < 300 && marker < 212 && code <= 2)
        QCOMPARE(b.screen.setRange().IndexFocus, code == 0 ? 0 : 1);
    // The curve is left on scale 1, so its maximum is the last entry, the high end of the second
    // side.
    QCOMPARE(b.screen.Courbe->ValeurMax(), boxes[3]);
    QVERIFY(!b.screen.MessagesMasques);
}

void TestReadAll::byteReaderWithoutDevice() {
    ReadAllBench b({EmulatedDevice().type(6).firmware(2, 70)}, 270);
    b.screen.setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("7.00"));
    b.device().setSilent(true);
    b.screen.setRange().LitPlageReglage();
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (Time Out)")});
    // The read gives up on its first byte, the layout marker, after three attempts. No further
    // address is asked for, and the box set to 7.00 above keeps its text.
    QCOMPARE(b.takeRequests(), QStringList(3, hexRequest({0xFE, 81})));
    QCOMPARE(b.screen.setRange().ValeurEtalonnageHaut[0]->text(), QStringLiteral("7.00"));
    QVERIFY(!b.screen.MessagesMasques);
}

void TestReadAll::highPoint_data() {
    QTest::addColumn<int>("type"); // 8 and 9 check Brushless
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("turns");
    // The sign of the count is dropped: -1 becomes 1 / 1088, about 0.0009, rounded to 0.001.
    QTest::newRow("FF FF FF FF, blocks") << 24 << 311 << -1 << "0.001";
    QTest::newRow("5 turns, blocks") << 24 << 311 << 5440 << "5.000";
    // A brushless motor counts 600 steps to a turn, in both generations, so 6000 gives 10.
    QTest::newRow("brushless 6000, blocks") << 8 << 311 << 6000 << "10";
    // The magnitude, 2147483648, does not fit a signed 32-bit integer, so negating the count as an
    // int would overflow. Divided by 1088 it gives 1973790.118.
    QTest::newRow("most negative count") << 24 << 311 << INT_MIN << "1973790.118";
    // The byte generation divides by 3456 and does not round to three decimals: 17280 gives 5, and
    // a count of 1 gives the long fraction of the next row.
    QTest::newRow("5 turns, bytes") << 6 << 270 << 17280 << "5";
    QTest::newRow("FF FF FF FF, bytes") << 6 << 270 << -1 << "0.000289351851851852";
    QTest::newRow("brushless 6000, bytes") << 8 << 270 << -6000 << "10";
}

void TestReadAll::highPoint() {
    QFETCH(int, type);
    QFETCH(int, firmware);
    QFETCH(int, count);
    QFETCH(QString, turns);
    ReadAllBench b({EmulatedDevice().type(type).firmware(firmware / 100, firmware % 100)},
                   firmware);
    poke32(b.device(), 6, count);
    b.screen.Lire_Click();
    // The version read early in the sequence sets the motor type, and the high point comes last,
    // so the right number of steps per turn is known by then.
    QCOMPARE(b.screen.configuration().Brushless->isChecked(), type == 8);
    QCOMPARE(b.screen.setRange().ValeurPointHaut->text(), turns);
}

void TestReadAll::highPointReadFails_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("silent"); // no reply; otherwise every reply fails its CRC
    QTest::newRow("blocks, CRC") << 311 << false;
    QTest::newRow("bytes, CRC") << 270 << false;
    QTest::newRow("blocks, time-out") << 311 << true;
    QTest::newRow("bytes, time-out") << 270 << true;
}

// Only a device that does not answer stops the live reading: a damaged reply to the
// high-point read leaves the box ticked and the polling running, as at every earlier read.
void TestReadAll::highPointReadFails() {
    QFETCH(int, firmware);
    QFETCH(bool, silent);
    ScreenBench b(
        {EmulatedDevice().type(firmware >= 300 ? 24 : 6).firmware(firmware / 100, firmware % 100)});
    b.connectedToFirmware(firmware);
    b.screen.display().LectureContinu->setChecked(true); // reads the device and starts the polling
    QVERIFY(b.screen.display().TimerLecture->isActive());
    // A value set by hand, unlike the 5.000 a factory device gives, so a box that still shows it
    // was not written. The boxes are cleared next, so that only the failure under test is counted.
    b.screen.setRange().ValeurPointHaut->setText(QStringLiteral("4.000"));
    b.desktop().boxes.clear();
    if (silent)
        b.device().setSilent(true);
    else
        b.device().corruptNextReplies(3);
    // The reader is called directly, not through the whole sequence, so the failure falls on the
    // high-point read itself.
    if (firmware >= 300)
        b.probe.litPointHautFast();
    else
        b.probe.litPointHaut();
    // Both failures show a box that says the device is absent, but only silence sets TimeOut.
    QCOMPARE(b.screen.TimeOut, silent);
    QCOMPARE(b.desktop().texts(),
             QStringList{silent ? QStringLiteral("Tarvix Absent (Time Out)")
                                : QStringLiteral("Tarvix Absent (CRC error)")});
    QCOMPARE(b.screen.setRange().ValeurPointHaut->text(), QStringLiteral("4.000"));
    QCOMPARE(b.screen.display().LectureContinu->isChecked(), !silent);
    QCOMPARE(b.screen.display().TimerLecture->isActive(), !silent);
}

void TestReadAll::serialNumber_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("serial");
    QTest::addColumn<bool>("modbusArrives");
    // 300 needs more than one byte, so a wrong byte order would show. The next row checks that the
    // number is signed.
    QTest::newRow("300, blocks") << 311 << 300 << true;
    QTest::newRow("-1, blocks") << 311 << -1 << true;
    // The byte reader never asks for the Modbus address, so the box keeps its text without any
    // failure. In the last row the same result comes from a lost reply.
    QTest::newRow("largest, bytes") << 270 << INT_MAX << false;
    QTest::newRow("Modbus block lost") << 311 << 77 << false;
}

void TestReadAll::serialNumber() {
    QFETCH(int, firmware);
    QFETCH(int, serial);
    QFETCH(bool, modbusArrives);
    ScreenBench b({EmulatedDevice().type(24).firmware(firmware / 100, firmware % 100)});
    poke32(b.device(), 64, serial);
    b.device().poke(100, 42);
    b.connectedToFirmware(firmware);
    // The box starts at 5 and the device holds 42, so the text afterwards tells whether the
    // address was read.
    b.screen.maintenance().TextModbusAddress->setText(QStringLiteral("5"));
    if (firmware >= 300) {
        if (!modbusArrives)
            b.device().silentAfter(1);
        b.probe.litNumeroSerieFast();
    } else {
        b.probe.litNumeroSerie();
    }
    QCOMPARE(b.screen.NumeroSerie->text(), QString::number(serial));
    QCOMPARE(b.screen.maintenance().ValeurNumeroSerie->text(), QString::number(serial));
    QCOMPARE(b.screen.maintenance().TextModbusAddress->text(),
             modbusArrives ? QStringLiteral("42") : QStringLiteral("5"));
    QCOMPARE(b.desktop().boxes.size(), firmware >= 300 && !modbusArrives ? 1 : 0);
}

void TestReadAll::silentHalfWay_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("answered"); // requests answered before the device falls silent
    // The byte rows put 0 here because they all fail, and the total is compared only when the
    // whole read succeeds.
    QTest::addColumn<int>("total");    // requests of a whole read-all
    QTest::addColumn<QString>("box");
    const QString timeOut = QStringLiteral("Tarvix Absent (Time Out)");
    QTest::newRow("blocks, none") << 311 << 0 << 19 << timeOut;
    QTest::newRow("blocks, after the serial number") << 311 << 1 << 19 << timeOut;
    QTest::newRow("blocks, before the counters") << 311 << 6 << 19 << timeOut;
    QTest::newRow("blocks, after the counters") << 311 << 7 << 19 << timeOut;
    // The thirteenth answer is the layout marker at 81; the set-range block at 64 is the first to
    // fail.
    QTest::newRow("blocks, in the set range") << 311 << 13 << 19 << timeOut;
    QTest::newRow("blocks, at the high point") << 311 << 18 << 19 << timeOut;
    QTest::newRow("blocks, never") << 311 << 19 << 19 << QString();
    // The version request shows no box of its own; the sequence shows the one box.
    QTest::newRow("bytes, at the version") << 270 << 8 << 0 << timeOut;
    // Eight bytes, the version and eleven stamp bytes are answered; the twelfth stamp byte fails.
    QTest::newRow("bytes, in the stamps") << 270 << 20 << 0 << timeOut;
}

void TestReadAll::silentHalfWay() {
    QFETCH(int, firmware);
    QFETCH(int, answered);
    QFETCH(int, total);
    QFETCH(QString, box);
    const bool blocks = firmware >= 300;
    ReadAllBench b({blocks ? EmulatedDevice().type(24).firmware(3, 11)
                           : EmulatedDevice().type(6).firmware(2, 70)},
                   firmware);
    // A complete read fills the pages with the factory values first, so that a field left alone by
    // the second read can be told from one that was updated. Its requests are dropped to keep them
    // out of the count below.
    b.screen.Lire_Click();
    QVERIFY(b.desktop().boxes.isEmpty());
    b.takeRequests();

    // New values everywhere; only those read before the device went away may show.
    emu::Device& d = b.device();
    poke32(d, 64, 999);
    poke32(d, 36, 20);
    // Two turns in the steps of each generation: 2176 for blocks, 6912 for bytes.
    poke32(d, 6, blocks ? 2 * 1088 : 2 * 3456);
    d.silentAfter(answered);
    b.screen.Lire_Click();

    const bool failed = !box.isEmpty();
    QCOMPARE(b.desktop().texts(), failed ? QStringList{box} : QStringList{});
    const int requests = b.takeRequests().size();
    if (failed)
        QCOMPARE(requests, answered + 3); // three attempts of the request that failed
    else
        QCOMPARE(requests, total);
    // One block carries the whole serial number, while the byte reader needs four answers for it.
    QCOMPARE(b.screen.NumeroSerie->text(),
             answered >= (blocks ? 1 : 4) ? QStringLiteral("999") : QStringLiteral("12345"));
    if (blocks) {
        // The counter at 36 already arrives with the sixth request, which covers 32 to 53, yet
        // with six answers the old number stays. It changes only once the seventh request, at 55,
        // is answered too.
        QCOMPARE(b.screen.display().NbCommandesMoteur->text(),
                 answered >= 7 ? QStringLiteral("20") : QStringLiteral("15234"));
        QCOMPARE(b.screen.setRange().ValeurPointHaut->text(),
                 failed ? QStringLiteral("5.000") : QStringLiteral("2.000"));
    } else {
        // Both byte rows stop at the version or in the stamps, ahead of the counters and the high
        // point, so the old values remain.
        QCOMPARE(b.screen.display().NbCommandesMoteur->text(), QStringLiteral("15234"));
        QCOMPARE(b.screen.setRange().ValeurPointHaut->text(), QStringLiteral("5"));
    }
    QVERIFY(!b.screen.MessagesMasques);
}

void TestReadAll::anotherDeviceGoesSilent() {
    ReadAllBench b({EmulatedDevice().id(7).type(24).firmware(3, 11),
                    EmulatedDevice().id(8).type(24).firmware(3, 11)},
                   311);
    b.screen.Lire_Click();
    // Shows that the page was filled from device 7; otherwise the empty fields checked below would
    // prove nothing.
    QCOMPARE(b.screen.configuration().ValeurAction->text(), QStringLiteral("10"));

    // Device 8 answers its serial number and then nothing.
    poke32(b.bench.device(8), 64, 888);
    b.bench.device(8).silentAfter(1);
    // The change of device is what empties the pages. When the same device falls silent, the old
    // values stay, as silentHalfWay checks.
    b.screen.UsbId = 8;
    b.screen.Lire_Click();
    QCOMPARE(b.desktop().boxes.size(), 1);
    QCOMPARE(b.screen.NumeroSerie->text(), QStringLiteral("888"));
    // Nothing of device 7 stays beside it.
    for (QWidget* field : std::initializer_list<QWidget*>{
             b.screen.Version, b.screen.display().NbCommandesMoteur, b.screen.display().TempMax,
             b.screen.display().LabelNbFDC, b.screen.maintenance().Labelvaldatemod[0]})
        QVERIFY2(qobject_cast<QLabel*>(field)->text().isEmpty(), qPrintable(field->objectName()));
    for (QLineEdit* box :
         {b.screen.configuration().ValeurAction, b.screen.configuration().ValeurRepos,
          b.screen.configuration().BandeMorte, b.screen.alarms().ValeurSeuilHaut,
          b.screen.setRange().ValeurPointHaut, b.screen.setRange().ValeurEtalonnageHaut[0],
          b.screen.setRange().ValeurEtalonnageHaut[1], b.screen.maintenance().ctn_text[8],
          b.screen.maintenance().TextModbusAddress})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    // The read of device 7 checked one of these options, so an empty choice means that it was
    // cleared too.
    for (QAbstractButton* option : b.screen.configuration().PerteSignal)
        QVERIFY(!option->isChecked());
}

void TestReadAll::crcFailureEndsTheSequence() {
    ReadAllBench b({EmulatedDevice().type(24).firmware(3, 11)}, 311);
    // Each request gets three attempts, so all three replies must be damaged; with fewer, a retry
    // would succeed and the sequence would go on.
    b.device().corruptNextReplies(3);
    b.screen.Lire_Click();
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (CRC error)")});
    QCOMPARE(b.takeRequests(), QStringList(3, blockRead(64, 4)));
}

void TestReadAll::hourglass() {
    ReadAllBench b({EmulatedDevice().type(24).firmware(3, 11)}, 311);
    // The mouse pointer each box sees.
    QList<Qt::CursorShape> shapes;
    FakeDesktop desktop;
    desktop.onBox = [&](const platform::MessageBox&, platform::Answer) {
        // The pointer is null when no override cursor is set. Recording the arrow then makes a
        // missing hourglass fail the comparison below instead of crashing here.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes.append(cursor ? cursor->shape() : Qt::ArrowCursor);
    };
    // Declared after the desktop it refers to, so it is destroyed before it.
    const FakeDesktop::Installed installed(desktop);
    // The fifth request fails, so the box appears in the middle of the sequence, while the
    // hourglass is up.
    b.device().silentAfter(4);
    QVERIFY(!QGuiApplication::overrideCursor());
    b.screen.Lire_Click();
    QCOMPARE(shapes, QList<Qt::CursorShape>{Qt::WaitCursor});
    // The failed read must also take its override cursor down, or the hourglass would stay over
    // the whole application.
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestReadAll)
#include "tst_readall.moc"
