// The programming run of the loader window against an emulated device, through the real
// transport: the run from the main program's own option line, refusals, identification,
// configuration bytes and their attempts, devices that stop answering, the endless modes.

#include "loader/bootloadcommand.h"
#include "loader/configbitstable.h"
#include "loader/hexfile.h"
#include "loader/programmingrun.h"
#include "loader/window/frmMain.h"
#include "platform/bootlink/bootframe.h"
#include "platform/ui/desktop.h"
#include "tests/loader/firmwarefixtures.h"
#include "tests/loader/runbench.h"
#include "tests/support/emulatedbench.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/loaderfixtures.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

using platform::Icon;
using Mode = emu::Bootloader::Mode;

namespace {

// Another program, as a second loader run in the same folder would convert it.
QByteArray otherFirmwareHex() {
    using namespace fixtures;
    return upper(0) + data(0x0200, resetVector) + data(0x4000, counting(32, 0x80)) + endRecord;
}

// The number of bootloader packets of one command number the device received.
int commandsReceived(const emu::Device& device, int command) {
    int count = 0;
    for (const QByteArray& packet : device.requests()) {
        const auto frame = bootlink::decodeFrame(packet);
        if (frame && frame->kind != std::uint8_t(bootlink::FrameKind::Raw) &&
            !frame->payload.isEmpty() && std::uint8_t(frame->payload[0]) == command)
            ++count;
    }
    return count;
}

int rawCommandsReceived(const emu::Device& device) {
    int count = 0;
    for (const QByteArray& packet : device.requests()) {
        const auto frame = bootlink::decodeFrame(packet);
        count += frame && frame->kind == std::uint8_t(bootlink::FrameKind::Raw);
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(emu::DeviceConfig)

class tst_programming : public QObject {
    Q_OBJECT
private slots:
    void bootloadCommand();
    void refusalText_data();
    void refusalText();
    void configBitsTable_data();
    void configBitsTable();
    void regionLine_data();
    void regionLine();

    void normalRun_data();
    void normalRun();
    void runModeAndMarker_data();
    void runModeAndMarker();
    void fileDialog();
    void fileDialogCancelled();
    void configurationOnly();
    void refusal_data();
    void refusal();
    void noConnection();
    void identification_data();
    void identification();
    void chipRefused_data();
    void chipRefused();
    void configWriteAttempts_data();
    void configWriteAttempts();
    void failedReopenCountsAsAttempt();
    void deviceGoesSilent_data();
    void deviceGoesSilent();
    void flashEmpty();
    void refusedFile_data();
    void refusedFile();
    void regionFileNotWritten_data();
    void regionFileNotWritten();
    void programsWhatItChecked();
    void secondRunInTheFolderRefused();
    void optionNumbersIgnoreTheLocale();
    void closingEndsTheRun_data();
    void closingEndsTheRun();
    void bootLoopWithoutDevice();
};

void tst_programming::bootloadCommand() {
    loader::RunOptions o;
    o.CommandValue = 23;
    o.Unlock = {0x4B, 0x5A, 0xC3};
    o.VersionHigh = 3;
    o.VersionLow = 11;
    o.ProductCode = 19;
    const auto command = loader::BootloadCommand(o);
    QCOMPARE(command.size(), std::size_t(51));
    const std::uint8_t head[] = {23, 0x4B, 0x5A, 0xC3, 3, 11, 19, 42};
    QVERIFY(std::equal(std::begin(head), std::end(head), command.begin()));
    QVERIFY(std::all_of(command.begin() + 8, command.end(), [](std::uint8_t b) { return b == 0; }));
}

void tst_programming::refusalText_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("lastLines");
    const QString head = "Device refused to enter bootload: you are trying to\r\n"
                         "install an older, incompatible firmware version, OR\r\n"
                         "you are using an incompatible version of this program.\r\n";
    QTest::newRow("whole") << QByteArray::fromHex("00021304010205")
                           << head + "Current version is 2.14\r\nProduct code 19\r\n"
                                     "Required programming software V2.5";
    QTest::newRow("minor below ten") << QByteArray::fromHex("00031805000300")
                                     << head + "Current version is 3.05\r\nProduct code 24\r\n"
                                               "Required programming software V3.0";
    // Bytes that did not arrive are never shown, not even as the zeros of the buffer.
    QTest::newRow("six bytes") << QByteArray::fromHex("000213040102")
                               << head + "Current version is 2.14\r\nProduct code 19\r\n"
                                         "Required programming software V2.?";
    QTest::newRow("four bytes") << QByteArray::fromHex("00021304")
                                << head + "Current version is 2.?\r\nProduct code 19\r\n"
                                          "Required programming software V?.?";
}

void tst_programming::refusalText() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, lastLines);
    std::array<std::uint8_t, 257> buffer{};
    buffer.fill(0x77); // what an earlier reply might have left
    std::copy(reply.begin(), reply.end(), buffer.begin());
    QCOMPARE(loader::refusalMessage(buffer, int(reply.size())), lastLines);
}

void tst_programming::configBitsTable_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QList<int>>("writes"); // address, value, ...
    QTest::newRow("DUNMARPILE") << "DUNMARPILE"
                                << "X" << QList<int>{0x300002, 0x0D, 0x300003, 0x0F};
    QTest::newRow("DUNMAR5-12") << "DUNMAR5-12"
                                << "X" << QList<int>{0x300002, 0x01, 0x300003, 0x0F};
    QTest::newRow("DUNMAR") << "DUNMAR"
                            << "X" << QList<int>{0x300002, 0x03, 0x300003, 0x0F};
    QTest::newRow("DUNMAR12-24 K22") << "DUNMAR12-24"
                                     << "PIC18F67K22" << QList<int>{0x300002, 0x07, 0x300003, 0x1F};
    QTest::newRow("DUNMAR12-24 other")
        << "DUNMAR12-24"
        << "PIC18F6722" << QList<int>{0x300002, 0x07, 0x300003, 0x0F};
    QTest::newRow("PELLUX") << "PELLUX"
                            << "X" << QList<int>{0x300002, 0x1F, 0x300003, 0x0F, 0x300005, 0x83};
    QTest::newRow("CORVANE") << "CORVANE"
                             << "X" << QList<int>{0x300002, 0x19, 0x300003, 0x0F};
    QTest::newRow("TARVIX") << "TARVIX"
                            << "X" << QList<int>{0x300002, 0x1F, 0x300003, 0x0F};
    QTest::newRow("TARVIXRQ33") << "TARVIXRQ33"
                                << "X" << QList<int>{0x300002, 0x1F, 0x300003, 0x1F};
    QTest::newRow("TARVIX34") << "TARVIX34"
                              << "PIC18F67K22" << QList<int>{};
    QTest::newRow("lower case is no key") << "tarvix"
                                          << "X" << QList<int>{};
}

void tst_programming::configBitsTable() {
    QFETCH(QString, device);
    QFETCH(QString, chip);
    QFETCH(QList<int>, writes);
    const loader::ConfigBitsRow row = loader::ConfigBitsTable(device, chip);
    QList<int> got;
    for (const auto& w : row.writes)
        got << w.address << w.value;
    QCOMPARE(got, writes);
}

void tst_programming::regionLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("address"); // -1: no region line
    QTest::addColumn<int>("last");    // its last byte
    const QByteArray good = "01FFF0 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ";
    QTest::newRow("with its line end") << good + "\r\n" << 0x1FFF0 << 0x0F;
    QTest::newRow("without") << good << 0x1FFF0 << 0x0F;
    QTest::newRow("lower case") << good.toLower() << 0x1FFF0 << 0x0F;
    QTest::newRow("no final blank") << good.chopped(1) << 0x1FFF0 << 0x0F;
    QTest::newRow("a byte short") << good.chopped(4) << -1 << 0;
    QTest::newRow("not hexadecimal") << QByteArray(good).replace("0A", "0G") << -1 << 0;
    QTest::newRow("no blank after the address") << QByteArray(good).replace(6, 1, "-") << -1 << 0;
    QTest::newRow("empty") << QByteArray() << -1 << 0;
}

void tst_programming::regionLine() {
    QFETCH(QByteArray, line);
    QFETCH(int, address);
    QFETCH(int, last);
    const auto parsed = loader::parseRegionLine(line);
    QCOMPARE(parsed.has_value(), address >= 0);
    if (parsed) {
        QCOMPARE(int(parsed->address), address);
        QCOMPARE(int(parsed->bytes[15]), last);
        QCOMPARE(int(parsed->bytes[0]), 0);
    }
}

// The main program's own line programs the device; afterwards the device runs the new
// firmware and reports the version the line gave.
void tst_programming::normalRun_data() {
    QTest::addColumn<emu::DeviceConfig>("device");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("config");  // bytes 0x300002 and 0x300003 afterwards
    QTest::addColumn<QByteArray>("version"); // version reply afterwards
    QTest::newRow("Tarvix34: no configuration row")
        << tarvix34() << "Tarvix34" << QByteArray::fromHex("7F7F")
        << QByteArray::fromHex("F003180B00");
    QTest::newRow("Tarvix: its configuration row")
        << tarvix() << "Tarvix" << QByteArray::fromHex("1F0F") << QByteArray::fromHex("F003060B00");
}

void tst_programming::normalRun() {
    QFETCH(emu::DeviceConfig, device);
    QFETCH(QString, family);
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, version);
    RunBench b(device);
    const QByteArray before = b.boot().programMemory();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    std::unique_ptr<QSignalSpy> progress;
    b.beforeShow = [&](frmMain& form) {
        progress = std::make_unique<QSignalSpy>(form.ProgressBar1, &QProgressBar::valueChanged);
        ticker.start(0);
    };
    QVERIFY(b.run(mainProgramLine(family, b.writeHex(firmwareHex()))));

    QCOMPARE(b.texts(), QStringList{"Programming complete."});
    QCOMPARE(b.desktop.boxes[0].icon, Icon::Information);
    QCOMPARE(b.desktop.boxes[0].title, QStringLiteral("Programmer"));
    QCOMPARE(b.form->exitCode(), 0);
    QVERIFY(!b.form->isVisible());
    QCOMPARE(b.status(), QStringLiteral("Leaving boot loader"));
    // The window kept handling its events and the bar moved through erase and programming.
    QVERIFY(ticks > 100);
    QVERIFY(progress->count() > EraseBlocks);
    QCOMPARE(b.form->ProgressBar1->maximum(), FirmwareLines);
    QCOMPARE(b.form->ProgressBar1->value(), FirmwareLines);
    // The bootloader's start was waited for, 2 s on the monotonic clock.
    QCOMPARE(b.waited(), 2000);

    // Every erase block of the range, in order, once.
    QList<std::uint32_t> blocks;
    for (int a = FirstAddress; a <= LastAddress; a += 64)
        blocks << std::uint32_t(a);
    QCOMPARE(b.boot().erasedBlocks(), blocks);
    // Program memory: the bootloader's own code kept, the HEX content, the end marker, and
    // erased elsewhere.
    const QByteArray memory = b.boot().programMemory();
    QCOMPARE(memory.left(FirstAddress), before.left(FirstAddress));
    QCOMPARE(programMemoryMismatch(memory, firmwareBytes()), QString());
    QCOMPARE(b.boot().configBytes().mid(2, 2), config);
    // The run-mode byte at both places (try_both), "run the firmware".
    const QByteArray eeprom = b.boot().eeprom();
    QCOMPARE(std::uint8_t(eeprom[0xFF]), std::uint8_t(0));
    QCOMPARE(std::uint8_t(eeprom[0x7FFF]), std::uint8_t(0));
    // The region files are where the parameter file says.
    QVERIFY(QFile::exists(b.folder.filePath("progmem.txt")));

    // The link is closed and the device runs its new firmware.
    QTRY_COMPARE(b.boot().mode(), Mode::Firmware);
    QCOMPARE(versionReply(b.id()), version);
}

// Where the run-mode byte goes and when the end marker is written, by option.
void tst_programming::runModeAndMarker_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("at00FF");
    QTest::addColumn<int>("at7FFF");
    QTest::addColumn<bool>("marker");
    // Entering the bootloader leaves FF at the device's run-mode byte (0xFF).
    QTest::newRow("neither") << "" << 0x00 << 0xFF << true;
    QTest::newRow("try_both") << "try_both" << 0x00 << 0x00 << true;
    QTest::newRow("old_mode") << "old_mode" << 0xFF << 0x00 << false;
    QTest::newRow("old_mode try_both") << "old_mode;try_both" << 0x00 << 0x00 << false;
}

void tst_programming::runModeAndMarker() {
    QFETCH(QString, options);
    QFETCH(int, at00FF);
    QFETCH(int, at7FFF);
    QFETCH(bool, marker);
    RunBench b(tarvix34());
    QVERIFY(b.run("device=tarvix34;usbid=7;firmware=311;prg=" + b.writeHex(firmwareHex()) + ";" +
                  options));
    QCOMPARE(b.texts(), QStringList{"Programming complete."});
    const QByteArray eeprom = b.boot().eeprom();
    QCOMPARE(int(std::uint8_t(eeprom[0xFF])), at00FF);
    QCOMPARE(int(std::uint8_t(eeprom[0x7FFF])), at7FFF);
    QCOMPARE(b.boot().programMemory().mid(0x1FFF0, 16),
             QByteArray(16, marker ? char(0x55) : char(0xFF)));
    // old_mode writes 0x7FFF first.
    if (options == "old_mode;try_both") {
        QList<std::uint32_t> order;
        for (const QByteArray& packet : b.device().requests()) {
            const auto frame = bootlink::decodeFrame(packet);
            if (frame && frame->kind == std::uint8_t(bootlink::FrameKind::Write))
                if (const auto r = bootlink::decodeRecord(frame->payload); r && r->command == 5)
                    order << r->address;
        }
        QCOMPARE(order, (QList<std::uint32_t>{0x7FFF, 0xFF}));
    }
}

void tst_programming::fileDialog() {
    RunBench b(tarvix34());
    b.desktop.fileAnswers.enqueue(b.writeHex(firmwareHex(), "chosen.hex"));
    QVERIFY(b.run("device=tarvix34;usbid=7;firmware=311"));
    QCOMPARE(b.desktop.fileDialogs.size(), 1);
    QCOMPARE(b.desktop.fileDialogs[0].title, QStringLiteral("Open HEX File"));
    QVERIFY(b.desktop.fileDialogs[0].filter.startsWith("INHEX32 Files (*.HEX"));
    QCOMPARE(b.form->programmingRun()->options.HexFileName, b.folder.filePath("chosen.hex"));
    QCOMPARE(b.texts(), QStringList{"Programming complete."});
    QCOMPARE(std::uint8_t(b.boot().programMemory()[0x201]), std::uint8_t(0xEF));
}

void tst_programming::fileDialogCancelled() {
    RunBench b(tarvix34());
    QVERIFY(b.run("device=tarvix34;usbid=7"));
    QCOMPARE(b.desktop.fileDialogs.size(), 1);
    QVERIFY(b.texts().isEmpty());
    QCOMPARE(b.form->exitCode(), 1);
    QVERIFY(b.device().requests().isEmpty()); // the device was never asked anything
}

// noprog: configuration bytes only; the firmware stays and is told to run.
void tst_programming::configurationOnly() {
    RunBench b(tarvix());
    QVERIFY(b.run("noprog;device=tarvix;usbid=7;firmware=399"));
    QCOMPARE(b.texts(), QStringList{"Programming complete."});
    QCOMPARE(b.boot().configBytes().mid(2, 2), QByteArray::fromHex("1F0F"));
    QVERIFY(b.boot().erasedBlocks().isEmpty());
    QCOMPARE(commandsReceived(b.device(), 2), 0); // no program line, no marker
    QCOMPARE(std::uint8_t(b.boot().eeprom()[0xFF]), std::uint8_t(0x55));
    QVERIFY(!QFile::exists(b.folder.filePath("progmem.txt")));
    // Back in the same firmware, whose version has not changed.
    QTRY_COMPARE(b.boot().mode(), Mode::Firmware);
    QCOMPARE(versionReply(b.id()), QByteArray::fromHex("F002060507"));
}

void tst_programming::refusal_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QStringList>("texts");
    const QString head = "Device refused to enter bootload: you are trying to\r\n"
                         "install an older, incompatible firmware version, OR\r\n"
                         "you are using an incompatible version of this program.\r\n";
    QTest::newRow("refusal") << 7
                             << QStringList{head + "Current version is 2.14\r\nProduct code 19\r\n"
                                                   "Required programming software V2.5"};
    QTest::newRow("short refusal")
        << 5
        << QStringList{head + "Current version is 2.14\r\nProduct code 19\r\n"
                              "Required programming software V?.?"};
    // Three bytes are no refusal: the loader waits for a bootloader that never comes.
    QTest::newRow("three bytes") << 3 << QStringList{"Communication error"};
}

void tst_programming::refusal() {
    QFETCH(int, bytes);
    QFETCH(QStringList, texts);
    emu::DeviceConfig device =
        EmulatedDevice().id(7).type(19).firmware(2, 14).chip(Pic18f67k22).restartMs(0);
    device.boot.refuse = true;
    device.boot.refusalBytes = bytes;
    RunBench b(device);
    QVERIFY(b.run(mainProgramLine("Tarvix34", b.writeHex(firmwareHex()))));
    QCOMPARE(b.texts(), texts);
    QCOMPARE(b.desktop.boxes[0].icon, Icon::Critical);
    QCOMPARE(b.form->exitCode(), 1);
    QCOMPARE(b.boot().mode(), Mode::Firmware);
    QVERIFY(b.boot().erasedBlocks().isEmpty());
}

void tst_programming::noConnection() {
    RunBench b(tarvix34());
    QVERIFY(b.run("device=tarvix34;usbid=8;prg=" + b.writeHex(firmwareHex())));
    QCOMPARE(b.texts(), QStringList{"Cannot connect. Please check the USB cable"});
    QCOMPARE(b.desktop.boxes[0].icon, Icon::None);
    QCOMPARE(b.form->exitCode(), 1);
}

void tst_programming::identification_data() {
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("runMode");
    QTest::addColumn<bool>("blank"); // no firmware at 0x000201
    const QString config = "CONFIG bits: \r\n   0x300002 - 7F\r\n   0x300003 - 7F\r\n"
                           "   0x300006 - 91";
    QTest::newRow("known chip") << int(Pic18f67k22)
                                << "Device = PIC18F67K22 (Code = 551) REV 1\r" + config << 0x55
                                << false;
    // An unknown chip is no obstacle to identification.
    QTest::newRow("unknown chip") << 0x1234 << "Device = UNKNOWN (Code = 91) REV 20\r" + config
                                  << 0x55 << false;
    // A device without firmware is identified like any other: the report alone, exit status 0.
    QTest::newRow("no firmware") << int(Pic18f67k22)
                                 << "Device = PIC18F67K22 (Code = 551) REV 1\r" + config << 0xFF
                                 << true;
}

void tst_programming::identification() {
    QFETCH(int, deviceId);
    QFETCH(QString, report);
    QFETCH(int, runMode);
    QFETCH(bool, blank);
    emu::DeviceConfig device = tarvix34();
    device.boot.deviceId = std::uint16_t(deviceId);
    RunBench b(device);
    if (blank)
        b.boot().setProgramMemory(0x200, QByteArray(16, char(0xFF)));
    QVERIFY(b.run("idonly;usbid=7"));
    QCOMPARE(b.texts(), QStringList{report});
    QCOMPARE(b.desktop.boxes[0].icon, Icon::None);
    QCOMPARE(b.form->exitCode(), 0);
    QCOMPARE(b.status(), blank ? QStringLiteral("FLASH empty or corrupt")
                               : QStringLiteral("Leaving boot loader"));
    QCOMPARE(commandsReceived(b.device(), 7), 0);
    QVERIFY(b.boot().erasedBlocks().isEmpty());
    QCOMPARE(int(std::uint8_t(b.boot().eeprom()[0xFF])), runMode);
    QCOMPARE(std::uint8_t(b.boot().eeprom()[0x7FFF]), std::uint8_t(0xFF));
}

void tst_programming::chipRefused_data() {
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Icon>("icon");
    QTest::newRow("unknown code") << 0x1234 << "Device code 91 Rev 20 not defined"
                                  << Icon::Exclamation;
    QTest::newRow("chip of another device")
        << int(Pic18f6722) << "PIC18F67K22:PIC18F6722 not defined for this hardware" << Icon::None;
}

void tst_programming::chipRefused() {
    QFETCH(int, deviceId);
    QFETCH(QString, text);
    QFETCH(Icon, icon);
    emu::DeviceConfig device = tarvix34();
    device.boot.deviceId = std::uint16_t(deviceId);
    RunBench b(device);
    QVERIFY(b.run(mainProgramLine("Tarvix34", b.writeHex(firmwareHex()))));
    QCOMPARE(b.texts(), QStringList{text});
    QCOMPARE(b.desktop.boxes[0].icon, icon);
    QCOMPARE(b.form->exitCode(), 1);
    QVERIFY(b.boot().erasedBlocks().isEmpty());
    // The file was checked and split before the device was asked anything.
    QVERIFY(QFile::exists(b.folder.filePath("progmem.txt")));
}

// Each configuration byte is tried up to four times, with a reconnection 2 s after each
// failure; the message names the first failure.
void tst_programming::configWriteAttempts_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("failures"); // of command 7; -1: every one
    QTest::addColumn<int>("writes");   // command-7 packets the device received
    QTest::addColumn<int>("reconnections");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("config"); // 0x300002 and 0x300003 afterwards
    QTest::newRow("TARVIX, every attempt fails")
        << "tarvix" << -1 << 4 << 3 << "Error programming CONFIG bits, code -6/1"
        << QByteArray::fromHex("7F7F");
    // Every row stops at its first failed byte: nothing is written after a failure.
    QTest::newRow("CORVANE stops at its first byte too")
        << "corvane" << -1 << 4 << 3 << "Error programming CONFIG bits, code -6/1"
        << QByteArray::fromHex("7F7F");
    QTest::newRow("the fourth attempt succeeds")
        << "tarvix" << 3 << 5 << 3 << "Programming complete." << QByteArray::fromHex("1F0F");
}

void tst_programming::configWriteAttempts() {
    QFETCH(QString, device);
    QFETCH(int, failures);
    QFETCH(int, writes);
    QFETCH(int, reconnections);
    QFETCH(QString, text);
    QFETCH(QByteArray, config);
    emu::DeviceConfig tarvixLike = tarvix();
    tarvixLike.boot.commandValue = device == "corvane" ? 22 : 23; // as the parameter file has it
    RunBench b(tarvixLike);
    b.boot().failCommand(7, failures);
    QVERIFY(b.run(
        QString("device=%1;usbid=7;firmware=280;prg=%2").arg(device, b.writeHex(firmwareHex()))));
    QCOMPARE(b.texts(), QStringList{text});
    QCOMPARE(commandsReceived(b.device(), 7), writes);
    QCOMPARE(b.waited(), 2000 * (1 + reconnections));
    QCOMPARE(b.boot().configBytes().mid(2, 2), config);
    QCOMPARE(b.form->exitCode(), text == "Programming complete." ? 0 : 1);
}

// A reconnection that fails is an attempt too: the write gives up after four in all.
void tst_programming::failedReopenCountsAsAttempt() {
    RunBench b(tarvix());
    b.boot().failCommand(7, -1);
    int writesBeforeGone = -1;
    b.desktop.onPause = [&] {
        // The device goes away during the first reconnection wait.
        if (b.waited() > 2000 && writesBeforeGone < 0) {
            writesBeforeGone = commandsReceived(b.device(), 7);
            b.bench().emulator().removeDevice(b.id());
        }
    };
    QVERIFY(b.run("device=tarvix;usbid=7;prg=" + b.writeHex(firmwareHex())));
    QCOMPARE(writesBeforeGone, 1);
    QCOMPARE(b.texts(), QStringList{"Error programming CONFIG bits, code -1/1"});
    QCOMPARE(b.waited(), 2000 * 4);
    QCOMPARE(b.form->exitCode(), 1);
}

void tst_programming::deviceGoesSilent_data() {
    QTest::addColumn<int>("answered"); // bootloader packets answered before the silence
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mode>("after"); // the device's mode once the link is closed
    // Identification: the device ID and three configuration bytes. A read that fails there
    // is named, and nothing is erased.
    for (const auto& [answered, address] : {std::pair{1, "300002"}, {2, "300003"}, {3, "300006"}})
        QTest::addRow("identification, at 0x%s", address)
            << answered
            << QString("The configuration byte at 0x%1 could not be read while the device was "
                       "identified (error -3).")
                   .arg(address)
            << Mode::Bootloader;
    const int identified = 4;
    QTest::newRow("during the erase") << identified + 10 << "Erreur effacement" << Mode::Bootloader;
    QTest::newRow("during programming")
        << identified + EraseBlocks + 1 << "Write error!" << Mode::Bootloader;
    const int programmed = identified + EraseBlocks + FirmwareLines;
    QTest::newRow("at the firmware check")
        << programmed
        << "The firmware check at 0x000201 could not be read (error -3): the device stays in "
           "its boot loader."
        << Mode::Bootloader;
    QTest::newRow("at the end marker")
        << programmed + 1
        << "The end marker of the program memory could not be written (error -3): the device "
           "stays in its boot loader."
        << Mode::Bootloader;
    QTest::newRow("at the run-mode byte")
        << programmed + 2 << "The run-mode byte could not be written (error -3)."
        << Mode::Bootloader;
    // try_both: the second write failing is not hidden by the first succeeding. The device
    // has its own byte (0xFF) though, and runs the new firmware.
    QTest::newRow("at the second run-mode byte")
        << programmed + 3 << "The run-mode byte could not be written (error -3)." << Mode::Firmware;
}

void tst_programming::deviceGoesSilent() {
    QFETCH(int, answered);
    QFETCH(QString, text);
    QFETCH(Mode, after);
    RunBench b(tarvix34());
    b.boot().goSilentAfter(answered);
    QVERIFY(b.run(mainProgramLine("Tarvix34", b.writeHex(firmwareHex()))));
    QCOMPARE(b.texts(), QStringList{text});
    QCOMPARE(b.desktop.boxes[0].icon, Icon::Critical);
    QCOMPARE(b.form->exitCode(), 1);
    QTRY_COMPARE(b.bench().emulator().connectionCount(b.id()), 0);
    QTRY_COMPARE(b.boot().mode(), after);
    // Nothing was sent after the exchange that went unanswered.
    QCOMPARE(b.device().requests().size(), 1 + answered + 1);
}

// No firmware after programming: the run says so and never reports completion.
void tst_programming::flashEmpty() {
    RunBench b(tarvix34());
    using namespace fixtures;
    const QByteArray noResetVector = upper(0) + data(0x0400, counting(16)) + endRecord;
    QVERIFY(b.run(mainProgramLine("Tarvix34", b.writeHex(noResetVector))));
    QCOMPARE(b.status(), QStringLiteral("FLASH empty or corrupt"));
    QCOMPARE(b.texts(), QStringList{"FLASH empty or corrupt: no firmware was found at 0x000201; "
                                    "the device stays in its boot loader."});
    QCOMPARE(b.desktop.boxes[0].icon, Icon::Critical);
    QCOMPARE(b.form->exitCode(), 1);
    QCOMPARE(b.boot().programMemory().mid(0x1FFF0, 16), QByteArray(16, char(0xFF))); // no marker
    QCOMPARE(std::uint8_t(b.boot().eeprom()[0xFF]), std::uint8_t(0xFF));
    QCOMPARE(std::uint8_t(b.boot().eeprom()[0x7FFF]), std::uint8_t(0xFF));
    QTest::qWait(20);
    QCOMPARE(b.boot().mode(), Mode::Bootloader);
}

// A HEX file the check refuses ends the run before anything is erased.
// A file the loader refuses is refused before the device is asked anything, with one box
// that names the cause: the device keeps running its firmware.
void tst_programming::refusedFile_data() {
    QTest::addColumn<QString>("kind"); // how the file is made
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("cause");
    using namespace fixtures;
    QTest::newRow("no such file") << "missing" << QByteArray() << "The file does not exist.";
    QTest::newRow("empty") << "file" << QByteArray() << "The file is empty.";
    QTest::newRow("bad checksum") << "file"
                                  << upper(0) + QByteArray(":0102000000FF\r\n") + endRecord
                                  << "The record on line 2 is malformed or its checksum is wrong.";
    QTest::newRow("record cut short") << "file" << QByteArray(":10020000\r\n")
                                      << "The record on line 1 is malformed or its checksum is "
                                         "wrong.";
    QTest::newRow("not a record") << "file" << upper(0) + "x" + endRecord
                                  << "Line 2 is no record: it does not start with \":\".";
    QTest::newRow("no end record") << "file" << firmwareHex().replace(endRecord, QByteArray())
                                   << "The file ends without an end record.";
    QTest::newRow("no program memory") << "file" << upper(0x30) + data(0x0002, {0x1F}) + endRecord
                                       << "The file holds no data for program memory.";
    // The bootloader's own area below pmrangelow, and beyond pmrangehigh.
    QTest::newRow("below the program memory")
        << "file" << upper(0) + data(0x0200, resetVector) + data(0x01F8, counting(16)) + endRecord
        << "It has data for program memory at 0x0001F8, outside the program memory of "
           "PIC18F67K22 (0x000200 to 0x01FFFF).";
    QTest::newRow("beyond the program memory")
        << "file"
        << upper(0) + data(0x0200, resetVector) + upper(1) + data(0xFFF8, counting(16)) + endRecord
        << "It has data for program memory at 0x020000, outside the program memory of "
           "PIC18F67K22 (0x000200 to 0x01FFFF).";
    QTest::newRow("fifo") << "fifo" << QByteArray() << "It is not a regular file.";
    QTest::newRow("device file") << "device" << QByteArray() << "It is not a regular file.";
    QTest::newRow("folder") << "folder" << QByteArray() << "It is not a regular file.";
    // The largest chip of the parameter file has 128 KiB: 15 characters a byte for it and
    // for three more regions of 64 KiB.
    QTest::newRow("larger than any chip's file")
        << "large" << QByteArray()
        << "It holds 4915201 bytes, more than a HEX file for the largest chip in PROGRAMMER.INI "
           "can hold (4915200 bytes).";
}

void tst_programming::refusedFile() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    RunBench b(tarvix34());
    QString path = b.folder.filePath("TARVIX_V3.11.hex");
    if (kind == "file") {
        b.writeHex(content);
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "device") {
        path = "/dev/zero";
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == "large") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(4915201));
    }
    QVERIFY(b.run(mainProgramLine("Tarvix34", path)));
    QCOMPARE(b.texts(), QStringList{"Error loading file: " + path + "\r\n" + cause});
    QCOMPARE(b.desktop.boxes[0].icon, Icon::Critical);
    QCOMPARE(b.form->exitCode(), 1);
    QVERIFY(b.device().requests().isEmpty());
    QVERIFY(!QFile::exists(b.folder.filePath("progmem.txt")));
    QCOMPARE(b.boot().mode(), Mode::Firmware);
}

// A region file the program folder does not take whole (a file-size limit stands in for a
// full disk) refuses the run before the device is asked anything, with one box naming the
// file and the cause; the region files of the run before stay as they were.
void tst_programming::regionFileNotWritten_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("limit"); // the bytes a file may hold
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("step");
    using namespace fixtures;
    QTest::newRow("program memory, nothing fits") << firmwareHex() << 0 << "progmem.txt" << 8;
    // Three lines of 57 bytes.
    QTest::newRow("program memory cut mid-line") << firmwareHex() << 100 << "progmem.txt" << 8;
    // One line of program memory fits, three of user ID do not.
    QTest::newRow("user ID after program memory")
        << upper(0) + data(0x0200, resetVector) + upper(0x20) + data(0, counting(48)) + endRecord
        << 120 << "userid.txt" << 9;
}

void tst_programming::regionFileNotWritten() {
    QFETCH(QByteArray, hex);
    QFETCH(int, limit);
    QFETCH(QString, file);
    QFETCH(int, step);
    RunBench b(tarvix34());
    const QString path = b.writeHex(hex);
    const QStringList regions{"progmem.txt", "eedata.txt", "userid.txt", "config.txt"};
    for (const QString& region : regions) {
        QFile old(b.folder.filePath(region));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older " + region.toLatin1() + "\r\n");
    }
    std::unique_ptr<FileSizeLimit> limited;
    b.beforeShow = [&](frmMain&) { limited = std::make_unique<FileSizeLimit>(rlim_t(limit)); };
    b.desktop.onBox = [&](const platform::MessageBox&, platform::Answer) { limited->lift(); };
    const bool ran = b.run(mainProgramLine("Tarvix34", path));
    QVERIFY(limited);
    limited->lift();
    QVERIFY(limited->holds());
    QVERIFY(ran);

    QCOMPARE(b.texts(), QStringList{"Error loading file: " + path +
                                    QStringLiteral("\r\nERR 2/%1 (cannot write %2: File too large)")
                                        .arg(step)
                                        .arg(b.folder.filePath(file))});
    QCOMPARE(b.desktop.boxes[0].icon, Icon::Critical);
    QCOMPARE(b.form->exitCode(), 1);
    QVERIFY(b.device().requests().isEmpty());
    QCOMPARE(b.boot().mode(), Mode::Firmware);
    for (const QString& region : regions) {
        QFile kept(b.folder.filePath(region));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), "older " + region.toLatin1() + "\r\n");
    }
    // No file of the failed run is left behind.
    QCOMPARE(QDir(b.folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 6);
}

// The run programs the program it checked, even when the region file in the folder is
// replaced while it runs (another loader converting its own file there).
void tst_programming::programsWhatItChecked() {
    RunBench b(tarvix34());
    const QString path = b.writeHex(firmwareHex());
    const QByteArray other = loader::convertHexText(otherFirmwareHex()).regions.progmem;
    b.desktop.onPause = [&] {
        if (b.desktop.pauses.size() != 1)
            return;
        QFile replaced(b.folder.filePath("progmem.txt"));
        QVERIFY(replaced.open(QIODevice::WriteOnly));
        replaced.write(other);
    };
    QVERIFY(b.run(mainProgramLine("Tarvix34", path)));
    QCOMPARE(b.texts(), QStringList{"Programming complete."});
    QCOMPARE(programMemoryMismatch(b.boot().programMemory(), firmwareBytes()), QString());
    QCOMPARE(b.form->ProgressBar1->value(), FirmwareLines);
}

// A second loader started in the program folder while a run goes on there is refused with
// one box before it writes a file or sends anything; the first run goes on with its own
// program.
void tst_programming::secondRunInTheFolderRefused() {
    RunBench b(tarvix34());
    const QString path = b.writeHex(firmwareHex());
    const QString otherPath = b.writeHex(otherFirmwareHex(), "TARVIX_V3.12.hex");
    QByteArray regionsDuringTheRun;
    std::unique_ptr<frmMain> second;
    b.desktop.onPause = [&] {
        if (second)
            return;
        QFile progmem(b.folder.filePath("progmem.txt"));
        QVERIFY(progmem.open(QIODevice::ReadOnly));
        regionsDuringTheRun = progmem.readAll();
        second = std::make_unique<frmMain>();
        QVERIFY(second->Form_Load(mainProgramLine("Tarvix34", otherPath, "312")));
        second->Form_Activate();
    };
    QVERIFY(b.run(mainProgramLine("Tarvix34", path)));
    QVERIFY(second && second->runFinished());
    const QString folder = QDir::toNativeSeparators(b.folder.path());
    QCOMPARE(b.texts(),
             (QStringList{"Another programming run is under way in the program folder " + folder +
                              ": wait until it has ended, then start this one again.",
                          "Programming complete."}));
    QCOMPARE(b.desktop.boxes[0].icon, Icon::Critical);
    QCOMPARE(b.desktop.boxes[0].title, QStringLiteral("Programmer"));
    QCOMPARE(second->exitCode(), 1);
    QCOMPARE(rawCommandsReceived(b.device()), 1);
    QFile progmem(b.folder.filePath("progmem.txt"));
    QVERIFY(progmem.open(QIODevice::ReadOnly));
    QCOMPARE(progmem.readAll(), regionsDuringTheRun);
    QCOMPARE(programMemoryMismatch(b.boot().programMemory(), firmwareBytes()), QString());
    // The folder is free again once the run has ended.
    QVERIFY(!QFile::exists(b.folder.filePath(loader::RunLockFileName)));
}

// Numbers of the option line read the same in every locale: a locale whose "." groups
// thousands and whose "," separates decimals changes nothing on the device.
void tst_programming::optionNumbersIgnoreTheLocale() {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RunBench b(tarvix34());
    const bool ran = b.run("LANGUE=Deutsch ;device=Tarvix34;try_both;USBID=7.000;prg=" +
                           b.writeHex(firmwareHex()) + ";firmware=3,11;firmware=311");
    QLocale::setDefault(previous);
    QVERIFY(ran);
    QCOMPARE(b.texts(),
             (QStringList{"Firmware version n\u00b0 must be numeric", "Programming complete."}));
    QCOMPARE(int(b.form->options.UsbID), 7);
    QTRY_COMPARE(b.boot().mode(), Mode::Firmware);
    QCOMPARE(versionReply(b.id()), QByteArray::fromHex("F003180B00"));
}

// Closing the window ends any run, the endless ones included, and closes the link.
void tst_programming::closingEndsTheRun_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("bootloadCommands"); // at least
    QTest::newRow("boot loop") << "boot;device=tarvix34;usbid=7" << 2;
    QTest::newRow("spy") << "spy;device=tarvix34;usbid=7" << 0;
    QTest::newRow("during the bootloader's start")
        << "device=tarvix34;usbid=7;prg=TARVIX_V3.11.hex" << 1;
}

void tst_programming::closingEndsTheRun() {
    QFETCH(QString, line);
    QFETCH(int, bootloadCommands);
    RunBench b(tarvix34());
    b.writeHex(firmwareHex());
    b.desktop.onPause = [&] {
        if (b.desktop.pauses.size() == 20)
            b.form->close();
    };
    // Spy mode makes no pause of its own while its link is up.
    b.beforeShow = [](frmMain& form) { QTimer::singleShot(50, &form, &QWidget::close); };
    QVERIFY(b.run(line));
    QVERIFY(b.texts().isEmpty());
    QCOMPARE(b.form->exitCode(), 1);
    QTRY_VERIFY(rawCommandsReceived(b.device()) >= bootloadCommands);
    QTRY_COMPARE(b.bench().emulator().connectionCount(b.id()), 0);
}

void tst_programming::bootLoopWithoutDevice() {
    RunBench b(tarvix34());
    QVERIFY(b.run("boot;device=tarvix34;usbid=9"));
    QCOMPARE(b.texts(), QStringList{"Cannot connect. Please check the USB cable"});
    QCOMPARE(b.desktop.boxes[0].icon, Icon::Critical);
    QCOMPARE(b.form->exitCode(), 1);
}

QTEST_MAIN(tst_programming)
#include "tst_programming.moc"
