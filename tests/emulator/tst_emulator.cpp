// The emulated actuator: its memory and its answers, through the real transport.

#include "app/protocol/protocol.h"
#include "emulator/emulator.h"
#include "platform/usb/usbintfc.h"
#include "tests/support/emulatedbench.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <bit>

namespace {

// Runs the CRC over the whole reply, its two trailing CRC bytes included. An intact reply leaves
// 0, so the stored CRC need not be split off and compared.
bool checks(const QByteArray& reply) {
    return CalculCrc(reinterpret_cast<const std::uint8_t*>(reply.constData()), int(reply.size())) ==
           0;
}

// Dereferences the parse result unchecked, so the text must be one the parser accepts.
emu::DeviceConfig device(const QString& argument) {
    return *emu::parseDeviceArgument(argument);
}

// Reads four bytes, least significant first, by shifting them in from the highest index down: EC
// 01 00 00 gives 0x1EC, or 492. The cast to uint8_t keeps a byte of 0x80 or more from being
// sign-extended over the bits already gathered. Bytes at to at + 3 must exist.
std::uint32_t le32(const QByteArray& m, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(m[at + i]);
    return v;
}

} // namespace

// Drives emulated devices the way a client would: wire::request builds a packet, wire::exchange
// sends it to an id and returns the reply, and the test then compares that reply or looks into the
// device's memory and packet lists. Most slots create their own EmulatedBench, so memory, forcing
// and pending faults do not carry over from one row to the next.
class TestEmulator : public QObject {
    Q_OBJECT

private slots:
    // The version record is type, major, then two bytes for the minor. Version 3.11 stores the
    // minor as one number, 00 0B, while 2.70 and 1.95 store its decimal digits apart, 07 00 and 09
    // 05. In 3.05 both forms would look the same, so the 3.11 row is the one that tells them
    // apart.
    void memoryImage_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("versionRecord"); // bytes 32-35
        QTest::addColumn<QByteArray>("coefficient0");  // bytes 14-17
        // The coefficient is 1.0f, 0x3F800000, stored low byte first.
        QTest::newRow("3.11") << "type=24,version=3.11" << QByteArray::fromHex("1803000B")
                              << QByteArray::fromHex("0000803F");
        QTest::newRow("3.05") << "type=24,version=3.05" << QByteArray::fromHex("18030005")
                              << QByteArray::fromHex("0000803F");
        QTest::newRow("2.70") << "type=6,version=2.70" << QByteArray::fromHex("06020700")
                              << QByteArray::fromHex("0000803F");
        QTest::newRow("1.95") << "type=8,version=1.95" << QByteArray::fromHex("08010905")
                              << QByteArray::fromHex("0000803F");
        // Below 1.60 the floats are in the microcontroller's layout: 1.0 is 00 00 00 7F.
        QTest::newRow("1.55") << "type=6,version=1.55" << QByteArray::fromHex("06010505")
                              << QByteArray::fromHex("0000007F");
    }
    void memoryImage() {
        QFETCH(QString, argument);
        QFETCH(QByteArray, versionRecord);
        QFETCH(QByteArray, coefficient0);
        // A negative serial shows that all four bytes at 64 are written: -2 is FE FF FF FF.
        const QByteArray m = emu::defaultMemoryImage(device(argument + ",serial=-2"));
        QCOMPARE(m.size(), 1025);
        QCOMPARE(m.mid(32, 4), versionRecord);
        QCOMPARE(m.mid(64, 4), QByteArray::fromHex("FEFFFFFF"));
        QCOMPARE(m.mid(14, 4), coefficient0);
        // 766 is 512 + 254, the same two bytes that answers_data reads back through F3 and through
        // FB.
        QCOMPARE(m.mid(766, 2), QByteArray::fromHex("0501"));
        QCOMPARE(std::uint8_t(m[81]), std::uint8_t(214));
        QCOMPARE(m.mid(548, 28), QByteArray("BENCH-PC technician").leftJustified(28, ' '));
    }

    // Every request code: the reply length of the protocol table, a good CRC, the echo.
    void answers_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("n");
        QTest::addColumn<QByteArray>("data"); // start of the reply
        // head is the request code with its arguments, n the reply length without the CRC, and
        // data only the first bytes of the reply, so a row can leave the rest unchecked.
        const auto row = [](const char* name, const char* head, int n, const char* data) {
            QTest::newRow(name) << QByteArray::fromHex(head) << n << QByteArray::fromHex(data);
        };
        // Address 0x40 is 64, the low byte of the serial: 12345 is 0x3039, hence 39.
        row("byte read", "FE40", 2, "FE39");
        row("byte write", "FF6409", 2, "FF09");
        // The offset comes low byte first, then the length: 20 00 04 asks for 4 bytes at 32, which
        // is the version record.
        row("block read", "F3200004", 5, "F31803000B");
        row("empty block", "F3000000", 1, "F3");
        row("largest block", "F30000FF", 256, "F3");
        // Offset 0x03FC is 1020, so 10 bytes run past 1024. The reply keeps its full length, 1 +
        // 10, and the bytes compared are zero.
        row("block past the end", "F3FC030A", 11, "F300000000000000000000");
        row("block in the external area", "F3FE0202", 3, "F30501");
        row("external read", "FB00FE", 16, "FB0501");
        row("external write", "FB01102A", 2, "FB2A");
        row("counters re-read", "FB00000001", 2, "FB01");
        // The order differs from the memory record: major 3, type 0x18, then the minor 0x0B with
        // its low byte first.
        row("version", "F0", 5, "F003180B00");
        row("live values", "F2", 29, "F25802");
        row("enter calibration", "0101", 1, "01");
        row("leave calibration", "010001", 1, "01");
        row("high point", "02C8", 1, "02");
        row("low point", "0328", 1, "03");
        row("motor", "0401", 1, "04");
        row("turns", "0500100020", 1, "05");
        row("calibration sub-command", "0604", 8, "0604");
        row("autotest", "EE", 1, "EE");
        row("override", "FC02F401", 3, "FC02F4");
    }
    void answers() {
        QFETCH(QByteArray, head);
        QFETCH(int, n);
        QFETCH(QByteArray, data);
        EmulatedBench bench;
        const QByteArray reply = wire::exchange(bench.id(), wire::request(head));
        // The two extra bytes are the CRC.
        QCOMPARE(reply.size(), n + 2);
        QVERIFY(checks(reply));
        QCOMPARE(reply.left(data.size()), data);
    }

    // A forced set point moves the position output (live block bytes 16-17, and the raw
    // position at bytes 2-5 of old firmware) until it is cancelled.
    void forcedSetPoint_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArrayList>("forcing");
        QTest::addColumn<QByteArray>("position"); // live block bytes 16-17
        QTest::addColumn<QByteArray>("raw");      // memory bytes 2-5
        // forcing is taken by value, so the loop can turn the hex texts into bytes in place.
        const auto row = [](const char* name, const char* argument, QByteArrayList forcing,
                            const char* position, const char* raw) {
            for (QByteArray& f : forcing)
                f = QByteArray::fromHex(f);
            QTest::newRow(name) << QString::fromLatin1(argument) << forcing
                                << QByteArray::fromHex(position) << QByteArray::fromHex(raw);
        };
        // F4 01 is 500 for 10 mA, so the set point counts 50 to the mA. The raw position is about
        // 0.82 of that: 500 gives 0x19A, or 410.
        row("3.11 at 10 mA", "version=3.11", {"FC02F401"}, "F401", "9A010000");
        // D0 07 is 2000, or 40 mA. The output stops at E8 03, which is 1000, or 20 mA.
        row("3.11 above 20 mA", "version=3.11", {"FC02D007"}, "E803", "33030000");
        // FF FF cancels the forcing, and the position returns to the unforced 0x0258, or 600.
        row("3.11 cancelled", "version=3.11", {"FC02F401", "FC02FFFF"}, "5802", "EC010000");
        row("2.70 at 8 mA", "version=2.70", {"FC029001"}, "9001", "48010000");
        // Forces 400 and then 200. Cancelling must lead back to the unforced 600, not to the 400
        // that was in force before the second request.
        row("2.70 twice, cancelled", "version=2.70", {"FC029001", "FC02C800", "FC02FFFF"}, "5802",
            "EC010000");
        // Sub-codes 00 and 01 of FC are answered with a good CRC but must not be taken for a set
        // point.
        row("relay tests leave it", "version=3.11", {"FC0001", "FC0101"}, "5802", "EC010000");
    }
    void forcedSetPoint() {
        QFETCH(QString, argument);
        QFETCH(QByteArrayList, forcing);
        QFETCH(QByteArray, position);
        QFETCH(QByteArray, raw);
        EmulatedBench bench({device(argument)});
        for (const QByteArray& f : forcing)
            QVERIFY(checks(wire::exchange(bench.id(), wire::request(f))));
        const QByteArray live = wire::exchange(bench.id(), wire::request(QByteArray("\xF2", 1)));
        // The 1 skips the request code that opens the reply; the live block starts after it.
        QCOMPARE(live.mid(1 + 16, 2), position);
        QCOMPARE(bench.device().memory().mid(2, 4), raw);
    }

    // The last byte of request 06 07 is the switch: 00 turns the detection off and 01 turns it on.
    // It starts on, so the test clears it first to see a change.
    void endOfCourse() {
        EmulatedBench bench;
        QVERIFY(bench.device().forcing().endOfCourseDetection);
        wire::exchange(bench.id(), wire::request(QByteArray::fromHex("060700")));
        QVERIFY(!bench.device().forcing().endOfCourseDetection);
        wire::exchange(bench.id(), wire::request(QByteArray::fromHex("060701")));
        QVERIFY(bench.device().forcing().endOfCourseDetection);
    }

    // Checks both directions: what requests write shows up in peek, and what poke writes shows up
    // in a reply. FF addresses memory directly, 0x64 being 100, while FB 01 counts from 512, so
    // 0x10 lands at 528.
    void writesReachMemory() {
        EmulatedBench bench;
        wire::exchange(bench.id(), wire::request(QByteArray::fromHex("FF6409")));
        wire::exchange(bench.id(), wire::request(QByteArray::fromHex("FB01102A")));
        QCOMPARE(bench.device().peek(100), std::uint8_t(9));
        QCOMPARE(bench.device().peek(512 + 16), std::uint8_t(0x2A));
        // 200 is 0xC8 and 77 is 0x4D, the address and value in the byte read below.
        bench.device().poke(200, 77);
        QCOMPARE(wire::exchange(bench.id(), wire::request(QByteArray::fromHex("FEC8"))).left(2),
                 QByteArray::fromHex("FE4D"));
    }

    // Packets the device does not take go unanswered; a damaged one is counted.
    void ignored_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<int>("crcErrors");
        QByteArray damaged = wire::request(QByteArray::fromHex("F0"));
        // Flips one bit in the last CRC byte after the packet was built. The length stays right,
        // so only the CRC check can refuse it.
        damaged[15] = char(damaged[15] ^ 1);
        QTest::newRow("damaged request") << "version=3.11" << damaged << 1;
        // One byte short of a full 16-byte request. It is dropped for its length and must not
        // count as a CRC error.
        QTest::newRow("15 bytes") << "version=3.11" << wire::request("\xF0").left(15) << 0;
        QTest::newRow("unknown code") << "version=3.11" << wire::request("\x77") << 0;
        // 2.70 and 2.69 lie on either side of the change: the first no longer takes the 12-byte
        // probe, the second does not yet take 16-byte requests.
        QTest::newRow("old probe, current firmware")
            << "version=2.70" << QByteArray(1, '\xF0') + QByteArray(11, '\0') << 0;
        QTest::newRow("request, old firmware") << "version=2.69" << wire::request("\xF0") << 0;
        QTest::newRow("other 12 bytes, old firmware")
            << "version=2.69" << QByteArray(1, '\xFE') + QByteArray(11, '\0') << 0;
    }
    void ignored() {
        QFETCH(QString, argument);
        QFETCH(QByteArray, packet);
        QFETCH(int, crcErrors);
        EmulatedBench bench({device(argument)});
        // No answer will come, so a short timeout keeps each row quick.
        usb::setReadTimeoutMs(30);
        QCOMPARE(wire::exchange(bench.id(), packet), QByteArray());
        // The device records a packet even when it does not answer it.
        QCOMPARE(bench.device().requests(), QList<QByteArray>{packet});
        // The CRC error counter is read straight from memory, as a request would add to the
        // recorded packets.
        QCOMPARE(le32(bench.device().memory(), 516), std::uint32_t(crcErrors));
    }

    // Firmware below 2.70 answers the 12-byte probe with 5 raw bytes.
    void oldProbe() {
        EmulatedBench bench({device("type=6,version=2.69")});
        const QByteArray probe = QByteArray(1, '\xF0') + QByteArray(11, '\0');
        // No CRC follows. The bytes are the code, major 2, type 6, then the minor's digits with
        // the last one first: 09 06 for .69.
        QCOMPARE(wire::exchange(bench.id(), probe), QByteArray::fromHex("F002060906"));
    }

    void faults() {
        EmulatedBench bench;
        emu::Device& d = bench.device();
        const QByteArray version = wire::request("\xF0");
        // The undamaged reply that the later ones are compared with.
        const QByteArray good = wire::exchange(bench.id(), version);

        d.corruptNextReplies(2);
        for (int i = 0; i < 2; ++i) {
            const QByteArray bad = wire::exchange(bench.id(), version);
            // A corrupted reply keeps its length, so the CRC alone gives it away.
            QCOMPARE(bad.size(), good.size());
            QVERIFY(!checks(bad));
        }
        QCOMPARE(wire::exchange(bench.id(), version), good);

        d.shortenNextReply(3);
        QCOMPARE(wire::exchange(bench.id(), version), good.left(3));
        // With true, the short reply gets a valid CRC of its own: 4 bytes are the first 2 of the
        // good reply plus 2 of CRC. A CRC check alone would accept it.
        d.shortenNextReply(4, true);
        QCOMPARE(wire::exchange(bench.id(), version), wire::withCrc(good.left(2)));
        // A cut lasts for one reply only.
        QCOMPARE(wire::exchange(bench.id(), version), good);

        usb::setReadTimeoutMs(30);
        d.setSilent(true);
        QCOMPARE(wire::exchange(bench.id(), wire::request(QByteArray::fromHex("FF6409"))),
                 QByteArray());
        // The write of 9 sent while silent left the old value in place.
        QCOMPARE(d.peek(100), std::uint8_t(1)); // a silent device takes nothing in
        d.setSilent(false);
        QCOMPARE(wire::exchange(bench.id(), version), good);
        // Nine exchanges ran: the first good one, two corrupted, one good, two short, one good,
        // one silent and one good. Only the silent one has no reply, which leaves eight.
        QCOMPARE(d.requests().size(), 9);
        QCOMPARE(d.replies().size(), 8);
    }

    // A fault aimed at the reply after the first n requests, for as many replies as asked.
    void aimedFaults_data() {
        // The enum travels as int, since a column of its own type would have to be known to Qt's
        // meta-type system.
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("times");
        QTest::newRow("bad CRC once") << int(emu::Device::Fault::BadCrc) << 1;
        QTest::newRow("bad CRC three times") << int(emu::Device::Fault::BadCrc) << 3;
        QTest::newRow("short three times") << int(emu::Device::Fault::Short) << 3;
        // Here 0 is no count of failures: the test expects the silence to last.
        QTest::newRow("silent") << int(emu::Device::Fault::Silent) << 0;
    }
    void aimedFaults() {
        QFETCH(int, fault);
        QFETCH(int, times);
        EmulatedBench bench;
        usb::setReadTimeoutMs(30);
        emu::Device& d = bench.device();
        const QByteArray version = wire::request("\xF0");
        const QByteArray good = wire::exchange(bench.id(), version);
        const auto kind = emu::Device::Fault(fault);
        // Counting starts at this call, so the exchange that fetched good is not included. The
        // next two requests are answered well and the third meets the fault.
        d.faultAfter(2, kind, times);
        QCOMPARE(wire::exchange(bench.id(), version), good);
        QCOMPARE(wire::exchange(bench.id(), version), good);
        // Two unanswered requests in a row show that silence does not end after one.
        const int failing = kind == emu::Device::Fault::Silent ? 2 : times;
        for (int i = 0; i < failing; ++i) {
            const QByteArray bad = wire::exchange(bench.id(), version);
            // An empty reply has no CRC to judge, so it is let through here and checked for the
            // silent kind below.
            QVERIFY(!checks(bad) || bad.isEmpty());
            if (kind == emu::Device::Fault::Short) {
                QVERIFY(bad.size() <= good.size() / 2);
                // Zeros appended up to the full length must not yield a good CRC, or a reader with
                // a zeroed buffer could take the cut reply for a whole one.
                QVERIFY(!checks(bad.leftJustified(good.size(), '\0')));
            }
            if (kind == emu::Device::Fault::Silent)
                QCOMPARE(bad, QByteArray());
        }
        // A counted fault ends after the given number of replies. The silent kind is left out
        // because it would still be in force.
        if (kind != emu::Device::Fault::Silent)
            QCOMPARE(wire::exchange(bench.id(), version), good);
    }

    // Uses its own emulator instead of a bench, to choose the log path. The inner block destroys
    // the emulator before the log is read.
    void logsEveryPacket() {
        QTemporaryDir dir;
        const QString log = dir.filePath("packets.log");
        {
            emu::Emulator emulator(dir.filePath("usb"), log);
            emulator.addDevice(device("id=7"));
            const QByteArray folder = qgetenv("TARVIX_USB_DIR");
            // The transport finds devices through this variable, so it must point to this
            // emulator's folder during the exchange.
            qputenv("TARVIX_USB_DIR", QFile::encodeName(dir.filePath("usb")));
            wire::exchange(7, wire::request("\xF0"));
            // Put back before the check below, which may leave the slot and would otherwise let
            // later tests see the temporary folder.
            qputenv("TARVIX_USB_DIR", folder);
            // Waits for the reply to be recorded, as that may happen after exchange has returned.
            QTRY_COMPARE(emulator.device(7)->replies().size(), 1);
        }
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Two lines, each ended by a newline, so the split yields a third, empty piece.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], "in 7 F0 00 00 00 00 00 00 00 00 00 00 00 00 00 5B F1");
        QVERIFY2(lines[1].startsWith("out 7 F0 03 18 0B 00 "), lines[1].constData());
        QCOMPARE(lines[2], QByteArray());
    }

    // Follows ids through the shared folder, where each served device has a node named after its
    // id. The steps build on each other: 300 is refused while the bench serves it and accepted
    // once the bench has removed it.
    void nodes() {
        EmulatedBench bench({device("id=7"), device("id=300")});
        QCOMPARE(usb::_USB_GetDeviceCount(), 2);
        // The same emulator also refuses an id it already serves.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, bench.emulator().addDevice(device("id=7")));

        // A second emulator in the same folder refuses a served id.
        emu::Emulator other(bench.folder());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, other.addDevice(device("id=300")));

        // A file that is no node is left alone.
        QFile file(QDir(bench.folder()).filePath("8"));
        // An ordinary empty file takes the name that id 8 would need. Adding the device must fail
        // and must not delete the file.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, other.addDevice(device("id=8")));
        QVERIFY(file.exists());

        // Removal must clear all three views: the node in the folder, the emulator's own lookup
        // and the device count the transport reports.
        bench.emulator().removeDevice(300);
        QVERIFY(!QFile::exists(QDir(bench.folder()).filePath("300")));
        QVERIFY(!bench.emulator().device(300));
        QCOMPARE(usb::_USB_GetDeviceCount(), 1);
        // A node its server left behind is taken over.
        other.addDevice(device("id=300"));
        // Index 1 is the second device. The list now joins nodes of two emulators, 7 from the
        // bench and 300 from the other.
        QCOMPARE(usb::_USB_GetDeviceUniqueID(1), 300u);
        // A listed node is not enough: the reply proves that the new owner really serves it.
        QCOMPARE(wire::exchange(300, wire::request("\xF0")).left(1), QByteArray("\xF0"));
    }
};

QTEST_GUILESS_MAIN(TestEmulator)
#include "tst_emulator.moc"
