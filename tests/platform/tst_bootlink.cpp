// The bootloader link: its frames, its handles, and its calls against the emulated device
// through the real transport.

#include "platform/bootlink/bootlink.h"
#include "tests/support/emulatedbench.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace bootlink;

namespace {

QByteArray bytes(const char* hex) {
    return QByteArray::fromHex(hex);
}

// The bootload command of the shipped parameter file (unlock 4B 5A C3), version 3.11.
const std::array<std::uint8_t, 9> bootloadCommand = {23, 0x4B, 0x5A, 0xC3, 3, 11, 0, 42, 0};

emu::DeviceConfig quickDevice() {
    return EmulatedDevice().restartMs(0);
}

// Sends the bootload command on a link of its own; the device's firmware then hands over to
// its bootloader.
void enterBootloader(std::uint32_t id) {
    const int handle = OpenPIC(id, 0, 200);
    QVERIFY(handle >= 1);
    QCOMPARE(SendRawData(handle, bootloadCommand, 9), std::int16_t(9));
    std::array<std::uint8_t, 257> reply{};
    std::uint8_t length = 8;
    QCOMPARE(ReadRawData(handle, reply, length), std::int16_t(1));
    QCOMPARE(length, std::uint8_t(1));
    QCOMPARE(reply[0], std::uint8_t(0x06));
    ClosePIC(handle);
}

std::array<std::uint8_t, 255> readBytePacket(std::uint32_t address) {
    std::array<std::uint8_t, 255> p{};
    p[0] = 6;
    p[1] = 1;
    p[2] = std::uint8_t(address);
    p[3] = std::uint8_t(address >> 8);
    p[4] = std::uint8_t(address >> 16);
    return p;
}

} // namespace

class tst_bootlink : public QObject {
    Q_OBJECT
private slots:
    void frameLayout() {
        // Mark, kind, sequence, length (2), payload, checksum (the whole frame sums to 0).
        const QByteArray frame = encodeFrame({'P', 5, bytes("0601020030")});
        QCOMPARE(frame, bytes("B7500505000601020030B6"));
        const auto decoded = decodeFrame(frame);
        QVERIFY(decoded);
        QCOMPARE(decoded->kind, std::uint8_t('P'));
        QCOMPARE(decoded->sequence, std::uint8_t(5));
        QCOMPARE(decoded->payload, bytes("0601020030"));
        QCOMPARE(encodeFrame({'R', 0, {}}).size(), FrameOverhead);
    }

    void damagedFramesAreNoFrames_data() {
        QTest::addColumn<QByteArray>("packet");
        QTest::newRow("checksum") << bytes("B7500505000601020030B7");
        QTest::newRow("cut short") << bytes("B75005050006010200B6");
        QTest::newRow("length field") << bytes("B7500504000601020030B7");
        QTest::newRow("no mark") << bytes("B6500505000601020030B7");
        QTest::newRow("too short") << bytes("B750");
        // A request of the device protocol is never taken for a frame.
        QTest::newRow("version request") << wire::request("\xF0");
    }
    void damagedFramesAreNoFrames() {
        QFETCH(QByteArray, packet);
        QVERIFY(!decodeFrame(packet));
    }

    void commandRecord() {
        const auto record = encodeRecord({2, 16, 0x1FFF0, 64, 1});
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.data()), 12),
                 bytes("021000 00F0FF0100400100 00"));
        const auto back = decodeRecord(bytes("0502000078563412010200 00"));
        QVERIFY(back);
        QCOMPARE(back->command, std::uint8_t(5));
        QCOMPARE(back->count, std::uint8_t(2));
        QCOMPARE(back->address, std::uint32_t(0x12345678));
        QCOMPARE(back->blockSize, std::uint8_t(1));
        QCOMPARE(back->bytesPerAddress, std::uint8_t(2));
        QVERIFY(!decodeRecord(bytes("0502")));
    }

    void handles() {
        EmulatedBench bench;
        QCOMPARE(OpenPIC(8, 0, 150), int(NoLink)); // no such device
        QCOMPARE(OpenPIC(0, 0, 150), int(NoLink));
        QCOMPARE(OpenPIC(-1, 0, 150), int(NoLink));
        QCOMPARE(OpenPIC(0x100000007ll, 0, 150), int(NoLink)); // beyond 32 bits, not id 7
        const int a = OpenPIC(7, 0, 150);
        const int b = OpenPIC(7, 0, 150);
        QVERIFY(a >= 1);
        QVERIFY(b >= 1);
        QVERIFY(a != b);
        QTRY_COMPARE(bench.emulator().connectionCount(7), 2);
        QCOMPARE(ClosePIC(a), 0);
        QCOMPARE(ClosePIC(a), int(NoLink));
        QCOMPARE(ClosePIC(0), int(NoLink));
        QTRY_COMPARE(bench.emulator().connectionCount(7), 1);

        // Every call on a handle that is not open fails at once.
        std::array<std::uint8_t, 255> packet = readBytePacket(0x300002);
        std::array<std::uint8_t, 16> data{};
        std::uint8_t length = 0;
        QCOMPARE(SendGetPacket(a, packet, 5, 255, 1), std::int16_t(NoLink));
        QCOMPARE(ReadPIC(a, {1, 2, 0x3FFFFE, 1, 1}, data), std::int16_t(NoLink));
        QCOMPARE(WritePIC(a, {2, 16, 0x200, 64, 1}, data), std::int16_t(NoLink));
        QCOMPARE(SendRawData(a, bootloadCommand, 9), std::int16_t(NoLink));
        QCOMPARE(ReadRawData(a, data, length), std::int16_t(NoLink));
        ClosePIC(b);
    }

    // Lengths that do not fit their buffers are refused before anything is sent.
    void lengthsAreChecked() {
        EmulatedBench bench({quickDevice()});
        const int h = OpenPIC(7, 0, 50);
        std::array<std::uint8_t, 4> small{};
        std::array<std::uint8_t, 1> one{};
        QCOMPARE(SendGetPacket(h, small, 5, 255, 1), std::int16_t(BadArgument));
        QCOMPARE(SendGetPacket(h, small, 0, 255, 1), std::int16_t(BadArgument));
        QCOMPARE(ReadPIC(h, {1, 2, 0x3FFFFE, 1, 1}, one), std::int16_t(BadArgument));
        QCOMPARE(WritePIC(h, {2, 16, 0x200, 64, 1}, small), std::int16_t(BadArgument));
        QCOMPARE(SendRawData(h, small, 9), std::int16_t(BadArgument));
        QVERIFY(bench.device().requests().isEmpty());
        ClosePIC(h);
    }

    void callsAgainstTheBootloader() {
        EmulatedBench bench({quickDevice()});
        enterBootloader(7);
        const int h = OpenPIC(7, 0, 150);

        // A reply is placed up to the limit, never beyond.
        auto packet = readBytePacket(0x300006);
        QCOMPARE(SendGetPacket(h, packet, 5, 255, 1), std::int16_t(6));
        QCOMPARE(packet[5], std::uint8_t(0x91));
        packet = readBytePacket(0x300006);
        packet[5] = 0xAA;
        QCOMPARE(SendGetPacket(h, packet, 5, 3, 1), std::int16_t(3));
        QCOMPARE(packet[5], std::uint8_t(0xAA));

        std::array<std::uint8_t, 2> id{};
        QCOMPARE(ReadPIC(h, {1, 2, 0x3FFFFE, 1, 1}, id), std::int16_t(2));
        QCOMPARE(id[1] * 256 + id[0], 1361 * 32 + 1);

        std::array<std::uint8_t, 16> line;
        line.fill(0x5A);
        QCOMPARE(WritePIC(h, {2, 16, 0x1000, 64, 1}, line), std::int16_t(16));
        QCOMPARE(bench.device().bootloader().programMemory().mid(0x1000, 16),
                 QByteArray(16, char(0x5A)));
        // The bootloader refuses what lies outside its memory.
        QCOMPARE(WritePIC(h, {2, 16, 0x20000, 64, 1}, line), std::int16_t(Refused));
        QCOMPARE(ReadPIC(h, {1, 2, 0x250000, 1, 1}, id), std::int16_t(Refused));
        ClosePIC(h);
    }

    void silentDevice() {
        EmulatedBench bench({quickDevice()});
        bench.device().setSilent(true);
        const int h = OpenPIC(7, 0, 40);
        auto packet = readBytePacket(0x300002);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(SendGetPacket(h, packet, 5, 255, 1), std::int16_t(NoReply));
        QVERIFY(clock.elapsed() >= 35);
        // The erase's longer wait: five times the link's time-out.
        clock.restart();
        QCOMPARE(SendGetPacket(h, packet, 5, 255, 5), std::int16_t(NoReply));
        QVERIFY(clock.elapsed() >= 195);
        std::array<std::uint8_t, 257> buffer{};
        std::uint8_t length = 0;
        QCOMPARE(ReadRawData(h, buffer, length), std::int16_t(0));
        QCOMPARE(length, std::uint8_t(0));
        ClosePIC(h);
    }

    // Tests that wait out many silent exchanges cap every wait, the erase's longer one too.
    void waitLimit() {
        EmulatedBench bench({quickDevice()});
        bench.device().setSilent(true);
        QCOMPARE(waitLimitMs(), 0);
        setWaitLimitMs(30);
        const int h = OpenPIC(7, 0, 2000);
        auto packet = readBytePacket(0x300002);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(SendGetPacket(h, packet, 5, 255, 5), std::int16_t(NoReply));
        const qint64 waited = clock.elapsed();
        setWaitLimitMs(0);
        QVERIFY2(waited >= 25 && waited < 1500, qPrintable(QString::number(waited)));
        ClosePIC(h);
    }

    // A reply that comes after its call gave up is never taken for the next call's answer.
    void lateReplyIsPassedOver() {
        EmulatedBench bench({quickDevice()});
        enterBootloader(7);
        bench.device().setReplyDelay(80);
        const int h = OpenPIC(7, 0, 20);
        auto low = readBytePacket(0x3FFFFE);
        QCOMPARE(SendGetPacket(h, low, 5, 255, 1), std::int16_t(NoReply));
        // The late answer about the low byte arrives while this call waits for the high byte.
        auto high = readBytePacket(0x3FFFFF);
        QCOMPARE(SendGetPacket(h, high, 5, 255, 10), std::int16_t(6));
        QCOMPARE(high[5], std::uint8_t((1361 * 32 + 1) >> 8));
        ClosePIC(h);
    }
};

QTEST_MAIN(tst_bootlink)
#include "tst_bootlink.moc"
