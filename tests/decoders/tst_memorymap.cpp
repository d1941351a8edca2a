// The memory map's decoders and encoders, by tables.

#include "app/basics/bytepacking.h"
#include "app/decoders/memorymap.h"

#include <QTest>

using namespace memmap;

// Checks how values are read from and written to the device's memory image: little-endian
// integers, bit fields within a byte, set-range factors, address areas and dates. The decoders get
// a byte or a buffer with an address, and the encoders are checked against the bytes they must
// produce. Where a field has both directions, one table row serves both, so reading and writing
// cannot drift apart unnoticed. The slots keep no common state, so their order does not matter.
class TestMemoryMap : public QObject {
    Q_OBJECT
private slots:
    void integers_data();
    void integers();
    void encoders();
    void lossOfSignal_data();
    void lossOfSignal();
    void alarmDirectionBits_data();
    void alarmDirectionBits();
    void setRange_data();
    void setRange();
    void areasAndBlocks();
    void deviceDates_data();
    void deviceDates();
    void addresses();
};

void TestMemoryMap::integers_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("i16");
    QTest::addColumn<qint64>("i32");
    QTest::addColumn<qint64>("u32");
    // Low byte first; every field read as signed, the stamp dates as unsigned.
    QTest::newRow("zero") << QByteArray::fromHex("00000000") << 0 << 0LL << 0LL;
    QTest::newRow("258") << QByteArray::fromHex("02010000") << 258 << 258LL << 258LL;
    // The sign depends on the width read: 00 80 is -32768 as two bytes, but with two zero bytes
    // after it the four-byte value is +32768.
    QTest::newRow("i16 min") << QByteArray::fromHex("00800000") << -32768 << 32768LL << 32768LL;
    QTest::newRow("i16 max") << QByteArray::fromHex("ff7f0000") << 32767 << 32767LL << 32767LL;
    QTest::newRow("coefficient 5")
        << QByteArray::fromHex("18fc0000") << -1000 << 64536LL << 64536LL;
    QTest::newRow("all ones") << QByteArray::fromHex("ffffffff") << -1 << -1LL << 4294967295LL;
    // i16 sees only the two low bytes, here 0, while the top byte 80 sets the sign of i32 and
    // leaves u32 at 2147483648.
    QTest::newRow("i32 min") << QByteArray::fromHex("00000080") << 0 << -2147483648LL
                             << 2147483648LL;
    QTest::newRow("i32 max") << QByteArray::fromHex("ffffff7f") << -1 << 2147483647LL
                             << 2147483647LL;
}

void TestMemoryMap::integers() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, i16);
    QFETCH(qint64, i32);
    QFETCH(qint64, u32);
    // The field sits at address 10 of a larger buffer.
    QByteArray buffer(10, '\x55');
    // The ten filler bytes of 0x55 before the field make a reader that ignores or miscounts the
    // address return a wrong value, even in the zero row.
    buffer += bytes;
    const Bytes b(reinterpret_cast<const std::uint8_t*>(buffer.constData()),
                  std::size_t(buffer.size()));
    // The memmap:: prefix is needed because QFETCH has declared local variables named i16, i32 and
    // u32, which hide the functions. The casts give both sides of QCOMPARE the same type.
    QCOMPARE(int(memmap::i16(b, 10)), i16);
    QCOMPARE(qint64(memmap::i32(b, 10)), i32);
    QCOMPARE(qint64(memmap::u32(b, 10)), u32);
}

void TestMemoryMap::encoders() {
    QCOMPARE(EntierVersOctets(-1000), (Octets{0x18, 0xFC}));
    QCOMPARE(EntierVersOctets(256), (Octets{0x00, 0x01}));
    // 0xFFFFFFFE as a signed 32-bit number is -2, stored as FE FF FF FF.
    QCOMPARE(LongVersOctets(std::int32_t(0xFFFFFFFEu)), (Octets{0xFE, 0xFF, 0xFF, 0xFF}));
    QCOMPARE(LongVersOctets(258), (Octets{0x02, 0x01, 0x00, 0x00}));
    // Reading past the end of a buffer gives zeros rather than reading beyond it.
    const std::array<std::uint8_t, 2> shortBuffer{0x34, 0x12};
    QCOMPARE(int(memmap::i16(shortBuffer, 0)), 0x1234);
    // The low byte 0x12 is the buffer's last; the missing high byte counts as 0, giving 0x0012.
    QCOMPARE(int(memmap::i16(shortBuffer, 1)), 0x12);
    QCOMPARE(int(memmap::u8(shortBuffer, -1)), 0);
}

// The action sits in bits 4 and 5 of the byte: 0x20 >> 4 = 2. The column "written" is the same
// byte with those two bits replaced by newAction.
void TestMemoryMap::lossOfSignal_data() {
    QTest::addColumn<int>("byte23");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("newAction");
    QTest::addColumn<int>("written");
    QTest::newRow("4 mA") << 0x00 << 0 << 2 << 0x20;
    QTest::newRow("stay") << 0x10 << 1 << 0 << 0x00;
    QTest::newRow("20 mA") << 0x20 << 2 << 1 << 0x10;
    QTest::newRow("both bits: none") << 0x30 << 3 << 1 << 0x10;
    // The other bits are kept by every write.
    QTest::newRow("other bits kept") << 0xCF << 0 << 2 << 0xEF;
    // Clearing the action must clear both bits and nothing else: 0xFF & ~0x30 = 0xCF.
    QTest::newRow("all bits") << 0xFF << 3 << 0 << 0xCF;
}

void TestMemoryMap::lossOfSignal() {
    QFETCH(int, byte23);
    QFETCH(int, action);
    QFETCH(int, newAction);
    QFETCH(int, written);
    QCOMPARE(lossOfSignalAction(std::uint8_t(byte23)), action);
    QCOMPARE(int(withLossOfSignalAction(std::uint8_t(byte23), newAction)), written);
}

void TestMemoryMap::alarmDirectionBits_data() {
    QTest::addColumn<int>("byte28");
    QTest::addColumn<bool>("highAbove");
    QTest::addColumn<bool>("lowAbove");
    QTest::newRow("both above") << 0 << true << true;
    // A set bit means below and a clear one above. Bit 0 belongs to the low alarm and bit 1 to the
    // high one, so 1 turns only the low alarm.
    QTest::newRow("high above, low below") << 1 << true << false;
    QTest::newRow("high below, low above") << 2 << false << true;
    QTest::newRow("both below") << 3 << false << false;
}

void TestMemoryMap::alarmDirectionBits() {
    QFETCH(int, byte28);
    QFETCH(bool, highAbove);
    QFETCH(bool, lowAbove);
    const AlarmDirections directions{highAbove, lowAbove};
    QCOMPARE(alarmDirections(std::uint8_t(byte28)), directions);
    // Unqualified, this name would find the test slot itself, a member of the class, before the
    // function in memmap.
    QCOMPARE(int(memmap::alarmDirectionBits(directions)), byte28);
    // Bits beyond 0 and 1 carry nothing.
    QCOMPARE(alarmDirections(std::uint8_t(byte28 | 0xFC)), directions);
}

// The marker and blockReads choose a layout, and the layout and the unit pair choose the two
// factors. An expected a of 0 stands for an empty result.
void TestMemoryMap::setRange_data() {
    QTest::addColumn<int>("marker");
    QTest::addColumn<bool>("blockReads");
    QTest::addColumn<int>("pair");
    QTest::addColumn<int>("a"); // 0: no factors
    QTest::addColumn<int>("b");
    QTest::newRow("214 GPM-L/s") << 214 << true << 0 << 10 << 1;
    QTest::newRow("214 PSI-bar") << 214 << true << 1 << 100 << 10;
    QTest::newRow("214 PSI-mhd") << 214 << false << 2 << 10 << 10;
    QTest::newRow("214 Feet-Meter") << 214 << true << 3 << 1 << 1;
    QTest::newRow("214 %") << 214 << true << 4 << 10 << 10;
    // An erased byte reads 255 and must give the same factors as marker 214: 100 and 10 for this
    // pair.
    QTest::newRow("erased 255 reads as current") << 255 << true << 1 << 100 << 10;
    QTest::newRow("213 PSI-bar") << 213 << true << 1 << 100 << 100;
    QTest::newRow("213 Feet-Meter never scaled") << 213 << false << 3 << 1 << 1;
    QTest::newRow("212 bytes") << 212 << false << 0 << 10 << 10;
    // A marker of 0 with block reads still gives the tenths factors, whereas 211 without them
    // gives none.
    QTest::newRow("0 blocks") << 0 << true << 2 << 10 << 10;
    QTest::newRow("0 blocks Feet") << 0 << true << 3 << 1 << 1;
    QTest::newRow("211 bytes: legacy") << 211 << false << 1 << 0 << 0;
    // Pairs outside 0 to 4 give no factors, even with a known layout.
    QTest::newRow("no pair") << 214 << true << -1 << 0 << 0;
    QTest::newRow("pair 5") << 214 << true << 5 << 0 << 0;
}

void TestMemoryMap::setRange() {
    QFETCH(int, marker);
    QFETCH(bool, blockReads);
    QFETCH(int, pair);
    QFETCH(int, a);
    QFETCH(int, b);
    const auto factors = setRangeFactors(setRangeLayout(marker, blockReads), pair);
    QCOMPARE(factors.has_value(), a != 0);
    // Rows without factors must skip the dereference, as an empty optional has no value to read.
    if (factors)
        QCOMPARE(*factors, (SetRangeFactors{a, b}));
    // The same marker, 211, gives either layout, so here blockReads alone decides.
    QCOMPARE(setRangeLayout(211, false), SetRangeLayout::Legacy);
    QCOMPARE(setRangeLayout(211, true), SetRangeLayout::Tenths);
}

void TestMemoryMap::areasAndBlocks() {
    QVERIFY(isInternal(0) && isInternal(255) && !isInternal(256) && !isInternal(-1));
    QVERIFY(isExternal(512) && isExternal(767) && !isExternal(511) && !isExternal(768));
    // Bytes 766 and 767, the last two of the external area.
    QVERIFY(blockFits(766, 2));
    // 1024 is the last address a block may touch, so one byte fits there and two do not.
    QVERIFY(blockFits(1024, 1));
    QVERIFY(!blockFits(1024, 2));
    QVERIFY(blockFits(0, 255));
    QVERIFY(!blockFits(0, 256)); // the count is one request byte
    QVERIFY(!blockFits(10, 0));
    QVERIFY(!blockFits(-1, 2));
}

void TestMemoryMap::deviceDates_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("stored");
    QTest::newRow("1970") << 0LL << true;
    QTest::newRow("2026") << 1773480413LL << true;
    QTest::newRow("past 2038") << 2208988800LL << true;
    // 0xFFFFFFFF is what erased memory reads as, so the largest date that can be stored is one
    // second less.
    QTest::newRow("last second kept") << 4294967294LL << true;
    QTest::newRow("erased value") << 4294967295LL << false;
    // Cut to 32 bits this would become 0, and -1 would become the erased value; both must be
    // refused before narrowing.
    QTest::newRow("past 2106") << 4294967296LL << false;
    QTest::newRow("before 1970") << -1LL << false;
}

void TestMemoryMap::deviceDates() {
    QFETCH(qint64, seconds);
    QFETCH(bool, stored);
    const auto date = storedDeviceDate(seconds);
    QCOMPARE(date.has_value(), stored);
    if (date)
        QCOMPARE(qint64(*date), seconds);
    // Zero passes storedDeviceDate, yet a stamp holding it counts as empty, just like an erased
    // one.
    QVERIFY(stampDateEmpty(0));
    QVERIFY(stampDateEmpty(0xFFFFFFFFu));
    QVERIFY(!stampDateEmpty(1));
}

void TestMemoryMap::addresses() {
    QCOMPARE(cpuCounterAddress(0), 512);
    QCOMPARE(cpuCounterAddress(7), 540);
    // The counters are four bytes apart in two runs: 512 + 4 x 7 = 540 for counter 7, then a
    // restart at 704 for counter 8.
    QCOMPARE(cpuCounterAddress(8), 704);
    QCOMPARE(cpuCounterAddress(9), 708);
    QCOMPARE(cpuCounterAddress(10), -1);
    QCOMPARE(StampRecords, (std::array<int, 5>{544, 576, 608, 640, 672}));
    // Stamps, counters and the bootloader version lie in the external area.
    QVERIFY(isExternal(StampCountersReset + StampSize - 1));
    QVERIFY(isExternal(BootloaderVersion + 1));
    // Fields 2 to 5 are contiguous, each start plus width giving the next: 112 + 4 = 116, 116 + 2
    // = 118, 118 + 4 = 122.
    const int widths[6] = {4, 4, 4, 2, 4, 2};
    const int starts[6] = {14, 18, 112, 116, 118, 122};
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(coefficientField(k)->address, starts[k]);
        QCOMPARE(coefficientField(k)->width, widths[k]);
    }
    // Indexes outside 0 to 5 give an empty result, so callers must test it before using the
    // address.
    QVERIFY(!coefficientField(6));
    QVERIFY(!coefficientField(-1));
}

QTEST_GUILESS_MAIN(TestMemoryMap)
#include "tst_memorymap.moc"
