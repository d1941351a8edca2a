// The memory primitives against the emulated device: the requests they send, what they
// return and what they do to the memory image, failures and refused requests.

#include "tests/support/sessionbench.h"

#include <QTest>

#include <functional>
#include <utility>

namespace {

// Names the primitive that call() runs, so that one table of rows can cover them all. The rows
// store it as an int.
enum Op { Read, ReadBlock, Write, ReadExt, WriteExt, Recount };

// The reply's data byte (a block read: its length), nothing when the request failed.
std::optional<int> call(DeviceSession& s, int op, int index, const QVariant& value) {
    switch (op) {
    case Read:
        return s.LitEEprom(index);
    case ReadBlock:
        // A block read reports a status and not a byte, so success is turned into the length asked
        // for. The value column therefore carries the count in these rows.
        if (s.LitEEpromFast(index, true, value.toInt()) != DeviceSession::BlockRead::Copied)
            return std::nullopt;
        return value.toInt();
    case Write:
        return s.EcritEEprom(index, value);
    case ReadExt:
        return s.LitEEpromEXT(index);
    case WriteExt:
        return s.EcritEEpromEXT(index, value);
    case Recount:
        return s.ForceRelectureCompteur();
    }
    return std::nullopt;
}

} // namespace

// Follows each primitive in four places: the requests the device received, the value returned, the
// device's memory (peek and poke) and the session's ImageEEprom. The last two are separate copies:
// a block read brings bytes into the image, while a write changes the device only. A request that
// gets no good reply is tried three times before it fails with one message box, which is why
// faults and expected requests come in threes.
class TestMemoryPrimitives : public QObject {
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void blockReadFillsItsBytesOnly_data();
    void blockReadFillsItsBytesOnly();
    void writesLeaveTheImage();
    void silentDevice();
    void crcErrors();
    void requestFromTheNestedLoop();
    void sequenceKeepsTheSessionBusy();
    void replyWithoutEcho();
    void refused_data();
    void refused();
    void anotherDeviceStartsFromZeros();
    void byteSplitters_data();
    void byteSplitters();
    void writeBytes_data();
    void writeBytes();
};

void TestMemoryPrimitives::requests_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("address"); // device byte written, -1: none
    QTest::addColumn<int>("stored");
    // 26 is 0x1A, and the device holds 90 there.
    QTest::newRow("byte read") << int(Read) << 26 << QVariant() << request("fe1a00") << 90 << -1
                               << 0;
    // 766 = 2 * 256 + 254, sent as FE 02 and followed by the count.
    QTest::newRow("block read at 766")
        << int(ReadBlock) << 766 << QVariant(2) << request("f3fe0202") << 2 << -1 << 0;
    QTest::newRow("block read at 255, low byte first")
        << int(ReadBlock) << 255 << QVariant(4) << request("f3ff0004") << 4 << -1 << 0;
    QTest::newRow("byte write") << int(Write) << 26 << QVariant(77) << request("ff1a4d") << 77 << 26
                                << 77;
    // 12.5 lies halfway between two integers and goes to the even one, 12 (0C).
    QTest::newRow("write of a text, half to even")
        << int(Write) << 27 << QVariant(QStringLiteral("12.5")) << request("ff1b0c") << 12 << 27
        << 12;
    // Halfway again, but here the even neighbour is above: 14 (0E).
    QTest::newRow("write of 13.5")
        << int(Write) << 27 << QVariant(13.5) << request("ff1b0e") << 14 << 27 << 14;
    // External addresses start at 512 and are sent relative to it, so 512 goes out as 00.
    QTest::newRow("external read at 512")
        << int(ReadExt) << 512 << QVariant() << request("fb0000") << 42 << -1 << 0;
    // 543 - 512 = 31, sent as 1F; the 01 before it marks a write, where a read has 00.
    QTest::newRow("external write at 543")
        << int(WriteExt) << 543 << QVariant(7) << request("fb011f07") << 7 << 543 << 7;
    // The index and value are not used by this call.
    QTest::newRow("counters re-read")
        << int(Recount) << 0 << QVariant() << request("fb00000001") << 1 << -1 << 0;
}

void TestMemoryPrimitives::requests() {
    QFETCH(int, op);
    QFETCH(int, index);
    QFETCH(QVariant, value);
    QFETCH(QString, sent);
    QFETCH(int, result);
    QFETCH(int, address);
    QFETCH(int, stored);
    SessionBench b;
    QCOMPARE(call(b.session, op, index, value), std::optional<int>(result));
    QCOMPARE(b.takeRequests(), QStringList{sent});
    QVERIFY(!b.session.TimeOut && !b.session.CrcError);
    QVERIFY(b.desktop().boxes.isEmpty());
    // Rows that write nothing carry -1 and skip this check.
    if (address >= 0)
        QCOMPARE(int(b.device().peek(address)), stored);
}

void TestMemoryPrimitives::blockReadFillsItsBytesOnly_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::newRow("766, 2") << 766 << 2;
    // Runs across 255 and 256, so the address needs its second byte on the way.
    QTest::newRow("255, 4") << 255 << 4;
    QTest::newRow("64, 20") << 64 << 20;
    // The image has 1025 bytes, 0 to 1024, so a block starting here can hold one byte only.
    QTest::newRow("last byte") << 1024 << 1;
}

void TestMemoryPrimitives::blockReadFillsItsBytesOnly() {
    QFETCH(int, index);
    QFETCH(int, count);
    SessionBench b;
    // Neighbouring addresses get different values, so a block copied one place off would show.
    for (int a = 0; a < 1025; ++a)
        b.device().poke(a, std::uint8_t(a * 7 + 3));
    // The first block read from a device clears the image. Without this one, the read under test
    // would do so and wipe the 0xAA filling.
    QVERIFY(b.session.LitEEpromFast(0, true, 1) ==
            DeviceSession::BlockRead::Copied); // the image is this device's now
    auto& image = b.session.ImageEEprom;
    // A marker: bytes outside the block must still hold it afterwards.
    image.fill(0xAA);
    QVERIFY(b.session.LitEEpromFast(index, true, count) == DeviceSession::BlockRead::Copied);
    for (int a = 0; a < 1025; ++a) {
        const bool inBlock = a >= index && a < index + count;
        QCOMPARE(int(image[std::size_t(a)]), inBlock ? int(std::uint8_t(a * 7 + 3)) : 0xAA);
    }
}

void TestMemoryPrimitives::writesLeaveTheImage() {
    SessionBench b;
    QVERIFY(b.session.LitEEpromFast(26, true, 1) == DeviceSession::BlockRead::Copied);
    QCOMPARE(int(b.session.ImageEEprom[26]), 90);
    // The result is an optional, so this checks that the write was answered, whatever the value.
    QVERIFY(b.session.EcritEEprom(26, 50));
    // The device now holds 50, but the image keeps 90 until the address is read again as a block.
    QCOMPARE(int(b.session.ImageEEprom[26]), 90);
    // A later block read shows the new value.
    QVERIFY(b.session.LitEEpromFast(26, true, 1) == DeviceSession::BlockRead::Copied);
    QCOMPARE(int(b.session.ImageEEprom[26]), 50);
}

void TestMemoryPrimitives::silentDevice() {
    SessionBench b;
    // Puts real bytes into the image first, so that there is something the failed read could
    // damage.
    QVERIFY(b.session.LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Copied);
    // A copy, not a reference, as it is compared after the image had its chance to change.
    const auto before = b.session.ImageEEprom;
    b.device().setSilent(true);
    QVERIFY(b.session.LitEEpromFast(32, false, 4) == DeviceSession::BlockRead::Failed);
    QVERIFY(b.session.TimeOut);
    QCOMPARE(b.session.ImageEEprom, before);
    // One box for the whole request, not one for each of its tries.
    QCOMPARE(b.desktop().boxes.size(), 1);
    QVERIFY(b.desktop().boxes[0].text.endsWith(QLatin1String("Tarvix Absent (Time Out)")));
    // ErrorSignal False still shows the box: a failed request always does.
    QVERIFY(!b.session.LitEEprom(26, false));
    QVERIFY(b.session.TimeOut);
    // The second failed request adds its own box.
    QCOMPARE(b.desktop().boxes.size(), 2);
}

void TestMemoryPrimitives::crcErrors() {
    SessionBench b;
    // Ties the image to this device beforehand; otherwise the failing read could clear it and the
    // comparison below would not hold.
    QVERIFY(b.session.LitEEpromFast(0, true, 1) == DeviceSession::BlockRead::Copied);
    const auto before = b.session.ImageEEprom;
    // With fewer than three, a retry would get a good reply and the read would succeed.
    b.device().corruptNextReplies(3);
    QVERIFY(b.session.LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Failed);
    QVERIFY(b.session.CrcError);
    // The two flags tell the causes apart: a damaged reply is not a missing one.
    QVERIFY(!b.session.TimeOut);
    QCOMPARE(b.session.ImageEEprom, before);
    QCOMPARE(b.desktop().texts(), QStringList{QStringLiteral("Tarvix Absent (CRC error)")});
}

void TestMemoryPrimitives::requestFromTheNestedLoop() {
    // A box runs a nested event loop in which timers tick: a primitive called from there is
    // refused by the link, and must leave the failing exchange's flags to its caller.
    SessionBench b;
    // Takes the place of the bench's own desktop, so the boxes are counted here and not in
    // b.desktop().
    FakeDesktop hooked;
    FakeDesktop::Installed installed(hooked);
    // Starts with a value, so that finding it empty at the end proves the hook ran and its read
    // was refused.
    std::optional<int> nested = -1;
    bool busy = false;
    bool once = false; // the first box only
    hooked.onBox = [&](const platform::MessageBox&, platform::Answer) {
        // exchange returns the old value, so only the first call gets in; a box raised from inside
        // the hook would otherwise start another read.
        if (!std::exchange(once, true)) {
            busy = b.session.busy(); // what a timer's handler asks before its tick
            nested = b.session.LitEEprom(26);
        }
    };
    b.device().setSilent(true);
    QVERIFY(!b.session.busy());
    QVERIFY(b.session.LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Failed);
    QVERIFY(busy);
    QVERIFY(!nested);
    // Had the refused call reset the flags, the time-out of the outer read would be lost here.
    QVERIFY(b.session.TimeOut);
    // The refused call shows no box of its own.
    QCOMPARE(hooked.boxes.size(), 1);
    QVERIFY(!b.session.busy());
}

// A sequence keeps the session busy from its first step to its last, nested ones included,
// and its own exchanges go through.
void TestMemoryPrimitives::sequenceKeepsTheSessionBusy() {
    SessionBench b;
    {
        const DeviceSession::Sequence sequence(b.session);
        QVERIFY(b.session.busy());
        { const DeviceSession::Sequence nested(b.session); }
        // The inner sequence has ended by now, but its end must not release the session while the
        // outer one is open.
        QVERIFY(b.session.busy());
        // Busy turns away other callers, not the exchanges of the sequence itself.
        QCOMPARE(b.session.LitEEprom(26), std::optional<std::uint8_t>(90));
        QVERIFY(b.session.busy());
    }
    QVERIFY(!b.session.busy());
}

// A block reply that passes its CRC without its echo is a damaged reply: its retry reads
// the block; three in a row give the CRC-error box and leave the image as it was.
void TestMemoryPrimitives::replyWithoutEcho() {
    SessionBench b;
    // A two-byte reply holding only its own CRC passes the CRC check but has no echo.
    b.device().shortenNextReply(2, true);
    QVERIFY(b.session.LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Copied);
    // The short reply and its retry: two requests for one block, and no box because the second
    // succeeded.
    QCOMPARE(b.device().requests().size(), 2);
    QVERIFY(b.desktop().boxes.isEmpty());
    QCOMPARE(b.session.ImageEEprom[32], b.device().peek(32));

    const auto read = b.session.ImageEEprom;
    // Starts with the next exchange and lasts for three replies, so no try is left to succeed.
    b.device().faultAfter(0, emu::Device::Fault::Unprompted, 3);
    QVERIFY(b.session.LitEEpromFast(40, true, 4) == DeviceSession::BlockRead::Failed);
    // Replies did arrive, so this counts as a CRC error and not as a time-out.
    QVERIFY(b.session.CrcError && !b.session.TimeOut);
    QCOMPARE(b.session.ImageEEprom, read);
    QCOMPARE(b.desktop().texts(), QStringList{"Tarvix Absent (CRC error)"});
}

void TestMemoryPrimitives::refused_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("index");
    QTest::addColumn<QVariant>("value");
    // Text the box must contain, so that the user can see which address, count or value was
    // refused.
    QTest::addColumn<QString>("says");
    // Internal addresses go out as one byte, so 255 is the last; beyond that a single read is
    // refused instead of wrapping round to 0.
    QTest::newRow("internal read at 256") << int(Read) << 256 << QVariant() << "Address 256";
    QTest::newRow("internal read at -1") << int(Read) << -1 << QVariant() << "Address -1";
    QTest::newRow("internal write at 300") << int(Write) << 300 << QVariant(1) << "Address 300";
    // 511 and 768 lie just outside the external range, 512 to 767.
    QTest::newRow("external read at 511") << int(ReadExt) << 511 << QVariant() << "Address 511";
    QTest::newRow("external read at 768") << int(ReadExt) << 768 << QVariant() << "Address 768";
    QTest::newRow("external write at 40") << int(WriteExt) << 40 << QVariant(1) << "Address 40";
    // Two bytes from 1024 would need address 1025, one past the end of the image.
    QTest::newRow("block past 1024") << int(ReadBlock) << 1024 << QVariant(2) << "1024";
    // The count is sent as one byte, so 256 does not fit.
    QTest::newRow("block of 256 bytes") << int(ReadBlock) << 0 << QVariant(256) << "256 bytes";
    QTest::newRow("empty block") << int(ReadBlock) << 10 << QVariant(0) << "0 bytes";
    QTest::newRow("block before 0") << int(ReadBlock) << -2 << QVariant(4) << "-2";
    QTest::newRow("value not a number")
        << int(Write) << 26 << QVariant(QStringLiteral("abc")) << "abc";
    QTest::newRow("value 256") << int(Write) << 26 << QVariant(256) << "256";
    // The range is checked after rounding: 255.5 goes to the even 256 and is refused, although it
    // is below 256 as given. The box shows the value as it was passed.
    QTest::newRow("value 255.5 rounds to 256") << int(Write) << 26 << QVariant(255.5) << "255.5";
    QTest::newRow("value -1") << int(WriteExt) << 600 << QVariant(-1) << "-1";
    QTest::newRow("empty text") << int(WriteExt) << 600 << QVariant(QString()) << "";
}

void TestMemoryPrimitives::refused() {
    QFETCH(int, op);
    QFETCH(int, index);
    QFETCH(QVariant, value);
    QFETCH(QString, says);
    SessionBench b;
    const QByteArray memory = b.device().memory();
    QVERIFY(!call(b.session, op, index, value));
    // Refused before sending: the device sees no request and its memory stays as it was.
    QVERIFY(b.takeRequests().isEmpty());
    QCOMPARE(b.device().memory(), memory);
    // Callers that stop at the first failed exchange stop here as well.
    QVERIFY(b.session.TimeOut);
    QCOMPARE(b.desktop().boxes.size(), 1);
    QVERIFY2(b.desktop().boxes[0].text.contains(says), qPrintable(b.desktop().boxes[0].text));
}

void TestMemoryPrimitives::anotherDeviceStartsFromZeros() {
    // Two devices on one bench: the default one and one with id 8, whose byte at address 32
    // differs (6 instead of 24).
    SessionBench b({emu::DeviceConfig{}, EmulatedDevice().id(8).type(6).firmware(2, 80)});
    QVERIFY(b.session.LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Copied);
    QCOMPARE(int(b.session.ImageEEprom[32]), 24);
    // From here on the session talks to the second device, while the image still holds bytes of
    // the first.
    b.session.UsbId = 8;
    // Silence keeps the second device's bytes out, so the zeros below can come only from clearing
    // the image.
    b.bench.device(8).setSilent(true);
    QVERIFY(b.session.LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Failed);
    // Nothing of the first device is left to be taken for the second one's.
    QCOMPARE(b.session.ImageEEprom, (std::array<std::uint8_t, 1025>{}));
    b.bench.device(8).setSilent(false);
    QVERIFY(b.session.LitEEpromFast(32, true, 4) == DeviceSession::BlockRead::Copied);
    QCOMPARE(int(b.session.ImageEEprom[32]), 6);
}

void TestMemoryPrimitives::byteSplitters_data() {
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    // The value is split as a 16-bit pattern, negative numbers in two's complement: -256 is
    // 0xFF00, so 255 and 0.
    QTest::newRow("-256") << -256.0 << 255 << 0;
    QTest::newRow("-1") << -1.0 << 255 << 255;
    // Halves go to the even integer before the split: 2.5 gives 2, and 3.5 below gives 4.
    QTest::newRow("2.5") << 2.5 << 0 << 2;
    QTest::newRow("3.5") << 3.5 << 0 << 4;
    QTest::newRow("65535") << 65535.0 << 255 << 255;
    // 766 = 2 * 256 + 254, the same split that the block request for this address uses.
    QTest::newRow("766") << 766.0 << 2 << 254;
    // The lowest signed value, 0x8000; with 65535 above, both signed and unsigned 16-bit numbers
    // are covered.
    QTest::newRow("-32768") << -32768.0 << 128 << 0;
}

void TestMemoryPrimitives::byteSplitters() {
    QFETCH(double, v);
    QFETCH(int, high);
    QFETCH(int, low);
    QCOMPARE(int(DeviceSession::OctetHaut(v)), high);
    QCOMPARE(int(DeviceSession::OctetBas(v)), low);
}

void TestMemoryPrimitives::writeBytes_data() {
    QTest::addColumn<bool>("external");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("failing"); // the write that gets no reply, 1-based; 0: none
    QTest::addColumn<QStringList>("sent");
    // 11, 22 and 33 are 0B, 16 and 21, written to 26, 27 and 28 (1A to 1C).
    const QStringList internal{request("ff1a0b"), request("ff1b16"), request("ff1c21")};
    // 576 - 512 = 64, so the external addresses begin at 40.
    const QStringList external{request("fb01400b"), request("fb014116"), request("fb014221")};
    QTest::newRow("internal, all three") << false << 26 << 0 << internal;
    // The first write is tried three times; the other two are never sent.
    QTest::newRow("internal, the first fails") << false << 26 << 1 << QStringList(3, internal[0]);
    // One request for the byte that went through, then three tries of the second.
    QTest::newRow("internal, the second fails")
        << false << 26 << 2 << (QStringList{internal[0]} << QStringList(3, internal[1]));
    QTest::newRow("external, all three") << true << 576 << 0 << external;
    QTest::newRow("external, the third fails")
        << true << 576 << 3 << (external.mid(0, 2) << QStringList(3, external[2]));
}

void TestMemoryPrimitives::writeBytes() {
    QFETCH(bool, external);
    QFETCH(int, address);
    QFETCH(int, failing);
    QFETCH(QStringList, sent);
    SessionBench b;
    const QByteArray before = b.device().memory();
    // Lets failing - 1 writes through first: with 2, one write is answered and the next meets
    // silence.
    if (failing > 0)
        b.device().faultAfter(failing - 1, emu::Device::Fault::Silent);
    const std::uint8_t bytes[] = {11, 22, 33};
    QCOMPARE(b.session.writeBytes(address, bytes, external), failing == 0);
    // The first write that fails is the last one sent: nothing more after its one box.
    QCOMPARE(b.takeRequests(), sent);
    QCOMPARE(b.desktop().boxes.size(), failing == 0 ? 0 : 1);
    for (int i = 0; i < 3; ++i) {
        // Bytes written before the failure stay in the device; nothing is rolled back. With
        // failing = 2, only the byte at i = 0 is new.
        const bool written = failing == 0 || i < failing - 1;
        // QByteArray holds char, which may be signed, so the old byte is made unsigned before the
        // comparison.
        QCOMPARE(int(b.device().peek(address + i)),
                 written ? int(bytes[i]) : int(std::uint8_t(before[address + i])));
    }
}

QTEST_MAIN(TestMemoryPrimitives)
#include "tst_memoryprimitives.moc"
