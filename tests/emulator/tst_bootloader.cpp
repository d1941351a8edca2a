// The emulated bootloader: the firmware's answer to the bootload command, the bootloader's
// commands over its PIC18-style memory, the hand-back to the firmware, its faults and its
// log, through the bootloader link and the real transport.

#include "emulator/emulator.h"
#include "platform/bootlink/bootlink.h"
#include "tests/support/emulatedbench.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace bootlink;
using Mode = emu::Bootloader::Mode;
Q_DECLARE_METATYPE(emu::ReplyDamage)

namespace {

constexpr std::uint16_t DeviceId = 1361 * 32 + 1;

// The bootload command with the unlock sequence of the shipped parameter file.
std::array<std::uint8_t, 9> command(std::uint8_t value = 23, std::uint8_t unlock0 = 0x4B,
                                    std::uint8_t high = 3, std::uint8_t low = 11) {
    return {value, unlock0, 0x5A, 0xC3, high, low, 0, 42, 0};
}

emu::DeviceConfig quick(const QString& extra = QString()) {
    emu::DeviceConfig c = *emu::parseDeviceArgument("id=7,type=24,version=3.05,restart=0" +
                                                    (extra.isEmpty() ? "" : "," + extra));
    return c;
}

// The firmware's raw answer to a bootload command (empty: none).
QByteArray sendCommand(std::uint32_t id, const std::array<std::uint8_t, 9>& bytes) {
    const int h = OpenPIC(id, 0, 100);
    SendRawData(h, bytes, std::uint8_t(bytes.size()));
    std::array<std::uint8_t, 257> reply{};
    std::uint8_t length = 8;
    const int got = ReadRawData(h, reply, length);
    ClosePIC(h);
    return QByteArray(reinterpret_cast<const char*>(reply.data()), std::max(0, got));
}

std::array<std::uint8_t, 255> packet(std::uint8_t cmd, std::uint32_t address,
                                     std::uint8_t value = 0) {
    std::array<std::uint8_t, 255> p{};
    p[0] = cmd;
    p[1] = 1;
    p[2] = std::uint8_t(address);
    p[3] = std::uint8_t(address >> 8);
    p[4] = std::uint8_t(address >> 16);
    p[5] = value;
    return p;
}

// One byte read with command 6; negative: the link's result.
int readByte(int h, std::uint32_t address) {
    auto p = packet(6, address);
    const int result = SendGetPacket(h, p, 5, 255, 1);
    return result < 0 ? result : p[5];
}

int writeProgram(int h, std::uint32_t address, std::uint8_t fill) {
    std::array<std::uint8_t, 16> data;
    data.fill(fill);
    return WritePIC(h, {2, 16, address, 64, 1}, data);
}

int writeEeprom(int h, std::uint32_t address, std::uint8_t value) {
    const std::array<std::uint8_t, 1> data{value};
    return WritePIC(h, {5, 1, address, 1, 1}, data);
}

int erase(int h, std::uint32_t address) {
    auto p = packet(3, address);
    return SendGetPacket(h, p, 5, 255, 5);
}

} // namespace

class tst_bootloader : public QObject {
    Q_OBJECT
private slots:
    void bootloadCommandIsChecked_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("unlock0");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<Mode>("mode");
        QTest::newRow("accepted") << 23 << 0x4B << QByteArray("\x06") << Mode::Bootloader;
        QTest::newRow("wrong unlock") << 23 << 0x4C << QByteArray() << Mode::Firmware;
        QTest::newRow("wrong command") << 24 << 0x4B << QByteArray() << Mode::Firmware;
    }
    void bootloadCommandIsChecked() {
        QFETCH(int, value);
        QFETCH(int, unlock0);
        QFETCH(QByteArray, answer);
        QFETCH(Mode, mode);
        EmulatedBench bench({quick()});
        QCOMPARE(sendCommand(7, command(std::uint8_t(value), std::uint8_t(unlock0))), answer);
        QCOMPARE(bench.device().bootloader().mode(), mode);
        // The protocol is answered only while the firmware runs.
        QCOMPARE(wire::exchange(7, wire::request("\xF0")).isEmpty(), mode != Mode::Firmware);
        // Entering the bootloader leaves "stay" at the run-mode byte.
        QCOMPARE(std::uint8_t(bench.device().bootloader().eeprom()[0xFF]),
                 std::uint8_t(mode == Mode::Firmware ? 0x00 : 0xFF));
    }

    // The unlock sequence is the parameter file's, unless the device is given its own.
    void unlockSequenceOfTheDevice() {
        emu::DeviceConfig c = quick();
        c.boot.unlock = std::array<std::uint8_t, 3>{0x01, 0x02, 0x03};
        EmulatedBench bench({c});
        QVERIFY(sendCommand(7, command()).isEmpty());
        std::array<std::uint8_t, 9> own = {23, 1, 2, 3, 3, 11, 0, 42, 0};
        QCOMPARE(sendCommand(7, own), QByteArray("\x06"));
    }

    void restartTakesItsTime() {
        EmulatedBench bench({quick("restart=150")});
        QCOMPARE(sendCommand(7, command()), QByteArray("\x06"));
        QCOMPARE(bench.device().bootloader().mode(), Mode::Restarting);
        const int h = OpenPIC(7, 0, 20);
        QCOMPARE(readByte(h, 0x300002), int(NoReply));
        ClosePIC(h);
        QTRY_COMPARE(bench.device().bootloader().mode(), Mode::Bootloader);
        // A generous wait: only the restart's own delay is under test.
        const int ready = OpenPIC(7, 0, 2000);
        QCOMPARE(readByte(ready, 0x300002), 0x7F);
        ClosePIC(ready);
    }

    void refusal_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QByteArray>("answer");
        // Byte 0 echoes the command; installed version 2.14, product 19, loader 2.5 required.
        QTest::newRow("old firmware")
            << "type=19,version=2.14,refuse=2.5" << QByteArray::fromHex("17021304010205");
        QTest::newRow("current firmware")
            << "type=24,version=3.11,refuse" << QByteArray::fromHex("17031801010205");
    }
    void refusal() {
        QFETCH(QString, device);
        QFETCH(QByteArray, answer);
        EmulatedBench bench({*emu::parseDeviceArgument(device + ",restart=0")});
        QCOMPARE(sendCommand(bench.id(), command()), answer);
        QCOMPARE(bench.device().bootloader().mode(), Mode::Firmware);
    }

    void memory() {
        EmulatedBench bench({quick()});
        emu::Bootloader& boot = bench.device().bootloader();
        sendCommand(7, command());
        const int h = OpenPIC(7, 0, 150);

        // The device ID word, configuration, user ID, EEPROM and program memory read back.
        std::array<std::uint8_t, 2> id{};
        QCOMPARE(ReadPIC(h, {1, 2, 0x3FFFFE, 1, 1}, id), std::int16_t(2));
        QCOMPARE(id[0] | id[1] << 8, int(DeviceId));
        QCOMPARE(readByte(h, 0x300006), 0x91);
        QCOMPARE(readByte(h, 0x200000), 0xFF);
        QCOMPARE(readByte(h, 0x000201), 0xEF); // the factory firmware
        QCOMPARE(readByte(h, 0x250000), int(Refused));

        // An erase clears the whole block that holds the address, and only it.
        const QByteArray before = boot.programMemory();
        QCOMPARE(erase(h, 0x0234), 5);
        QCOMPARE(boot.erasedBlocks(), QList<std::uint32_t>{0x0200});
        const QByteArray after = boot.programMemory();
        QCOMPARE(after.mid(0x200, 64), QByteArray(64, char(0xFF)));
        QCOMPARE(after.left(0x200), before.left(0x200));
        QCOMPARE(erase(h, 0x20000), int(Refused));

        // A write only clears bits, as flash does.
        QCOMPARE(writeProgram(h, 0x1000, 0xF0), 16);
        QCOMPARE(writeProgram(h, 0x1000, 0x3C), 16);
        QCOMPARE(boot.programMemory().mid(0x1000, 16), QByteArray(16, char(0x30)));
        QCOMPARE(writeProgram(h, 0x1FFF8, 0x00), int(Refused)); // runs past the end

        // Configuration bytes, within their range only.
        auto config = packet(7, 0x300002, 0x1F);
        QCOMPARE(SendGetPacket(h, config, 6, 255, 1), std::int16_t(6));
        QCOMPARE(boot.configBytes().mid(2, 1), QByteArray("\x1F"));
        auto outside = packet(7, 0x200000, 0x1F);
        QCOMPARE(SendGetPacket(h, outside, 6, 255, 1), std::int16_t(Refused));

        // EEPROM, both run-mode places.
        QCOMPARE(writeEeprom(h, 0x7FFF, 0x55), 1);
        QCOMPARE(std::uint8_t(boot.eeprom()[0x7FFF]), std::uint8_t(0x55));
        QCOMPARE(readByte(h, 0xF07FFF), 0x55);
        QCOMPARE(writeEeprom(h, 0x8000, 0x55), int(Refused));

        // A command the bootloader does not know.
        auto unknown = packet(4, 0x200);
        QCOMPARE(SendGetPacket(h, unknown, 5, 255, 1), std::int16_t(Refused));
        ClosePIC(h);
    }

    // The bootloader hands back to the firmware when the link closes after "run" was written
    // and firmware is present; new firmware reports the version of the bootload command.
    void handBack_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("program"); // write a program line
        QTest::addColumn<bool>("wipe");    // erase the reset vector
        QTest::addColumn<int>("runModeAt");
        QTest::addColumn<int>("runMode");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("programmed") << "" << true << false << 0xFF << 0x00 << Mode::Firmware
                                    << QByteArray::fromHex("F003180B00");
        QTest::newRow("configured only") << "" << false << false << 0xFF << 0x55 << Mode::Firmware
                                         << QByteArray::fromHex("F003180500");
        QTest::newRow("told to stay")
            << "" << true << false << 0xFF << 0xFF << Mode::Bootloader << QByteArray();
        QTest::newRow("no firmware")
            << "" << true << true << 0xFF << 0x00 << Mode::Bootloader << QByteArray();
        QTest::newRow("other place")
            << "" << true << false << 0x7FFF << 0x00 << Mode::Bootloader << QByteArray();
        QTest::newRow("old device") << "oldmode" << true << false << 0x7FFF << 0x00
                                    << Mode::Firmware << QByteArray::fromHex("F003180B00");
    }
    void handBack() {
        QFETCH(QString, device);
        QFETCH(bool, program);
        QFETCH(bool, wipe);
        QFETCH(int, runModeAt);
        QFETCH(int, runMode);
        QFETCH(Mode, mode);
        QFETCH(QByteArray, version);
        EmulatedBench bench({quick(device)});
        sendCommand(7, command());
        const int h = OpenPIC(7, 0, 150);
        if (wipe)
            QCOMPARE(erase(h, 0x200), 5);
        if (program)
            QCOMPARE(writeProgram(h, 0x1000, 0x00), 16);
        QCOMPARE(writeEeprom(h, std::uint32_t(runModeAt), std::uint8_t(runMode)), 1);
        ClosePIC(h);
        QTRY_COMPARE(bench.device().bootloader().mode(), mode);
        QCOMPARE(wire::exchange(7, wire::request("\xF0")).left(5), version);
        if (mode == Mode::Firmware)
            QCOMPARE(bench.device().config().versionNumber(),
                     version == QByteArray::fromHex("F003180B00") ? 311 : 305);
    }

    void faults() {
        EmulatedBench bench({quick()});
        emu::Bootloader& boot = bench.device().bootloader();
        sendCommand(7, command());
        const int h = OpenPIC(7, 0, 30);
        boot.failCommand(3, 1);
        QCOMPARE(erase(h, 0x400), int(Refused));
        QCOMPARE(erase(h, 0x400), 5);
        boot.goSilentAfter(1);
        QCOMPARE(readByte(h, 0x300002), 0x7F);
        QCOMPARE(readByte(h, 0x300002), int(NoReply));
        ClosePIC(h);
    }

    // A damaged reply aimed at given frames (the bootload command is frame 0): the link tells
    // it at once from silence, and the frames before and after are answered whole.
    void damagedReplies_data() {
        QTest::addColumn<emu::ReplyDamage>("how");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("results"); // reads of frames 1 to 4
        const int id = 0x7F;
        const int bad = int(BadReply);
        QTest::newRow("bad checksum at frame 2")
            << emu::ReplyDamage::BadChecksum << 1 << QList<int>{id, bad, id, id};
        QTest::newRow("cut short at frame 2")
            << emu::ReplyDamage::CutShort << 1 << QList<int>{id, bad, id, id};
        QTest::newRow("every frame from 2")
            << emu::ReplyDamage::BadChecksum << -1 << QList<int>{id, bad, bad, bad};
    }
    void damagedReplies() {
        QFETCH(emu::ReplyDamage, how);
        QFETCH(int, count);
        QFETCH(QList<int>, results);
        emu::DeviceConfig c = quick();
        c.boot.damage = emu::DamagedReplies{2, count, how};
        EmulatedBench bench({c});
        QCOMPARE(sendCommand(7, command()), QByteArray("\x06"));
        // A long time-out: a damaged reply must not be waited out.
        const int h = OpenPIC(7, 0, 5000);
        QElapsedTimer clock;
        clock.start();
        QList<int> got;
        for (int i = 0; i < results.size(); ++i)
            got << readByte(h, 0x300002);
        QVERIFY(clock.elapsed() < 4000);
        QCOMPARE(got, results);
        // The device acted on the frame whose reply was damaged.
        QCOMPARE(bench.device().requests().size(), 1 + results.size());
        ClosePIC(h);
    }

    // The chip follows the device type as the shipped parameter file expects it; chipid=
    // overrides it.
    void chipOfTheType_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("deviceId");
        QTest::newRow("Tarvix-34") << "type=24" << int(emu::Pic18f67k22Id);
        QTest::newRow("Tarvix") << "type=6,version=2.80" << int(emu::Pic18f6722Id);
        QTest::newRow("Tarvix PB") << "type=7,version=2.80" << int(emu::Pic18f6722Id);
        QTest::newRow("Quelm") << "type=8,version=2.80" << int(emu::Pic18f6722Id);
        QTest::newRow("Quelm PB") << "type=9,version=2.80" << int(emu::Pic18f6722Id);
        QTest::newRow("chipid overrides") << "type=6,version=2.80,chipid=5187" << 5187;
    }
    void chipOfTheType() {
        QFETCH(QString, device);
        QFETCH(int, deviceId);
        EmulatedBench bench({*emu::parseDeviceArgument("id=7,restart=0," + device)});
        QCOMPARE(sendCommand(7, command()), QByteArray("\x06"));
        const int h = OpenPIC(7, 0, 150);
        std::array<std::uint8_t, 2> id{};
        QCOMPARE(ReadPIC(h, {1, 2, 0x3FFFFE, 1, 1}, id), std::int16_t(2));
        QCOMPARE(id[0] | id[1] << 8, deviceId);
        ClosePIC(h);
    }

    // Every bootloader packet is logged, with what it says.
    void log() {
        QTemporaryDir dir;
        const QString logFile = dir.filePath("packets.log");
        {
            emu::Emulator emulator(dir.filePath("usb"), logFile);
            emulator.addDevice(quick());
            qputenv("TARVIX_USB_DIR", QFile::encodeName(dir.filePath("usb")));
            sendCommand(7, command());
            QTRY_COMPARE(emulator.device(7)->bootloader().mode(), Mode::Bootloader);
            const int h = OpenPIC(7, 0, 150);
            QCOMPARE(erase(h, 0x200), 5);
            ClosePIC(h);
            QTRY_COMPARE(emulator.connectionCount(7), 0);
            qunsetenv("TARVIX_USB_DIR");
        }
        QFile file(logFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[0].startsWith("in 7 B7 52 01 09 00 17 4B 5A C3 03 0B 00 2A 00 "));
        QVERIFY(lines[0].endsWith(" ; boot: raw, 9 bytes"));
        QVERIFY(lines[1].startsWith("out 7 B7 D2 01 01 00 06 "));
        QVERIFY(lines[1].endsWith(" ; boot: raw reply, 1 bytes"));
        QVERIFY(lines[2].endsWith(" ; boot: command 3 at 000200"));
        QVERIFY(lines[3].endsWith(" ; boot: reply, status 0"));
    }

    void deviceArguments_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("good");
        QTest::addColumn<int>("deviceId");
        QTest::addColumn<int>("restart");
        QTest::addColumn<bool>("oldMode");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<int>("loader"); // required loader version, major x 100 + minor
        const emu::BootloaderConfig d;
        // No chip id given: the chip of the type.
        QTest::newRow("defaults") << "id=3" << true << -1 << d.restartMs << false << false << 205;
        QTest::newRow("every key") << "chipid=5187,restart=0,oldmode,refuse=3.1" << true << 5187
                                   << 0 << true << true << 301;
        QTest::newRow("bare refuse")
            << "refuse" << true << -1 << d.restartMs << false << true << 205;
        QTest::newRow("chip id too big")
            << "chipid=65536" << false << 0 << 0 << false << false << 0;
        QTest::newRow("refuse without version")
            << "refuse=x" << false << 0 << 0 << false << false << 0;
        QTest::newRow("oldmode with value")
            << "oldmode=1" << false << 0 << 0 << false << false << 0;
    }
    void deviceArguments() {
        QFETCH(QString, argument);
        QFETCH(bool, good);
        const auto config = emu::parseDeviceArgument(argument);
        QCOMPARE(config.has_value(), good);
        if (!good)
            return;
        QFETCH(int, deviceId);
        QFETCH(int, restart);
        QFETCH(bool, oldMode);
        QFETCH(bool, refuse);
        QFETCH(int, loader);
        QCOMPARE(config->boot.deviceId ? int(*config->boot.deviceId) : -1, deviceId);
        QCOMPARE(config->boot.restartMs, restart);
        QCOMPARE(config->boot.runModeAtTop, oldMode);
        QCOMPARE(config->boot.refuse, refuse);
        QCOMPARE(config->boot.requiredLoaderMajor * 100 + config->boot.requiredLoaderMinor, loader);
    }
};

QTEST_MAIN(tst_bootloader)
#include "tst_bootloader.moc"
