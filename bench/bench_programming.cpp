// Programs a 32 KiB image into an emulated device through the loader window and the bootloader
// link, and times it against the transport alone: the same packets (erase, line writes and
// the few reads and writes around them) sent straight through the link. What is left per
// packet is the loader's own work (region-file reading, line decoding, the progress bar and
// the window's events); the HEX conversion is timed apart. The pauses of the run are instant.
// Usage: bench_programming [runs]   (scripts/bench.sh builds it in release mode and runs it)

#include "loader/hexfile.h"
#include "loader/hextoregionfiles.h"
#include "loader/window/frmMain.h"
#include "platform/bootlink/bootlink.h"
#include "platform/ui/desktop.h"
#include "tests/support/emulatedbench.h"
#include "tests/support/loaderfixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// First and the Last below must agree with pmrangelow and pmrangehigh in parameterFile: 0x200 +
// 0x8000 + 64 - 1 = 0x823F.
constexpr int First = 0x200;
constexpr int ImageSize = 32 * 1024;
// One erase block above the image holds the end marker.
constexpr int Last = First + ImageSize + 64 - 1;
constexpr int EraseBlock = 64;
// 194 is the key of the part in [DEVICELIST]; times 32 it leaves the low five bits free, here set
// to 2, which gives 6210.
constexpr std::uint16_t ChipId = 194 * 32 + 2;

// The unlock bytes and CMDVAL come back in the first command of transportOnly, and eraseblock is
// EraseBlock, so a change here has to be made there too.
const QByteArray parameterFile = "[PIC18FBOOT]\r\n"
                                 "progmem=progmem.txt\r\needata=eedata.txt\r\n"
                                 "userid=userid.txt\r\nconfig=config.txt\r\n"
                                 "unlock=4B 5A C3\r\n"
                                 "[DEVICELIST]\r\n194=PIC18F2520\r\n"
                                 "[PIC18F2520]\r\npmrangelow=200\r\npmrangehigh=823F\r\n"
                                 "bytesperaddr=1\r\neraseblock=64\r\nwriteblock=64\r\n"
                                 "[BENCH]\r\nTARGET=PIC18F2520\r\nCMDLEN=9\r\nCMDVAL=23\r\n";

// 32 KiB of firmware from 0x200, its reset vector at the start.
QByteArray imageBytes() {
    // The fixed seed gives the same image on every start, so figures of separate runs stay
    // comparable.
    QRandomGenerator random(7);
    QByteArray bytes(ImageSize, 0);
    for (char& b : bytes)
        b = char(random.bounded(256));
    bytes[1] = char(0xEF);
    return bytes;
}

// The image in 16-byte records.
QByteArray image(const QByteArray& bytes) {
    // One extended address record is enough: the last record starts at 0x200 + 0x7FF0 = 0x81F0,
    // which still fits in 16 bits.
    QByteArray hex = fixtures::upper(0);
    for (int at = 0; at < ImageSize; at += 16)
        hex += fixtures::recordOfBytes(0, First + at, bytes.mid(at, 16));
    return hex + fixtures::endRecord;
}

// Takes a copy, so the caller's order is kept. An even count gives the upper of the two middle
// values (index 2 of 4), and v must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The run's packets sent straight through the link, with no loader around them.
double transportOnly(std::uint32_t id, const QByteArray& progmem) {
    QElapsedTimer clock;
    clock.start();
    int h = bootlink::OpenPIC(id, 0, 250);
    const std::array<std::uint8_t, 9> command = {23, 0x4B, 0x5A, 0xC3, 3, 11, 0, 42, 0};
    bootlink::SendRawData(h, command, 9);
    std::array<std::uint8_t, 257> reply{};
    std::uint8_t length = 8;
    bootlink::ReadRawData(h, reply, length);
    bootlink::ClosePIC(h);
    // The 9-byte command has a connection of its own; the framed packets go over a second one.
    h = bootlink::OpenPIC(id, 0, 150);
    std::array<std::uint8_t, 2> word{};
    bootlink::ReadPIC(h, {1, 2, 0x3FFFFE, 1, 1}, word);
    std::array<std::uint8_t, 255> packet{};
    const auto send = [&](std::uint8_t cmd, std::uint32_t address, int wait) {
        // The address goes low byte first, so 0x300002 is sent as 02 00 30. Assigning the whole
        // array also zeroes what the previous packet left behind the first five bytes.
        packet = {cmd, 1, std::uint8_t(address), std::uint8_t(address >> 8),
                  std::uint8_t(address >> 16)};
        bootlink::SendGetPacket(h, packet, 5, 255, wait);
    };
    for (std::uint32_t a : {0x300002u, 0x300003u, 0x300006u})
        send(6, a, 1);
    // 513 packets: 512 blocks for the image and one more at 0x8200 for the end marker.
    for (int a = First; a <= Last; a += EraseBlock)
        send(3, std::uint32_t(a), 5);
    std::array<std::uint8_t, 16> data{};
    // A line of the region file takes 57 characters: six address digits, a separator, sixteen
    // groups of two digits and a separator, and two more characters that are not read. Byte k
    // therefore starts at 7 + 3k, the last one at 52. Testing for 55 accepts a last line without
    // those two closing characters.
    for (qsizetype at = 0; at + 55 <= progmem.size(); at += 57) {
        const std::uint32_t address = progmem.mid(at, 6).toUInt(nullptr, 16);
        for (int k = 0; k < 16; ++k)
            data[std::size_t(k)] = std::uint8_t(progmem.mid(at + 7 + 3 * k, 2).toUInt(nullptr, 16));
        bootlink::WritePIC(h, {2, 16, address, 64, 1}, data);
    }
    send(6, 0x201, 1);
    data.fill(0x55);
    // The marker fills the last 16 bytes of the extra block: 0x823F & 0xFFFFF0 = 0x8230.
    bootlink::WritePIC(h, {2, 16, Last & 0xFFFFF0, 64, 1}, data);
    const std::array<std::uint8_t, 1> run{0};
    bootlink::WritePIC(h, {5, 1, 0xFF, 1, 1}, run);
    bootlink::WritePIC(h, {5, 1, 0x7FFF, 1, 1}, run);
    bootlink::ClosePIC(h);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    // Has to be set before QApplication is built, which picks the platform then. A value from the
    // environment wins, so the window can be watched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, so median gets at least one
    // value.
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;

    QTemporaryDir folder;
    QFile ini(folder.filePath("Programmer.INI"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(parameterFile) != parameterFile.size())
        return 1;
    // Closing flushes the buffered text to disk before the loader reads it.
    ini.close();
    QFile hexFile(folder.filePath("TARVIX_V3.11.hex"));
    const QByteArray firmware = imageBytes();
    if (!hexFile.open(QIODevice::WriteOnly) || hexFile.write(image(firmware)) < 0)
        return 1;
    hexFile.close();
    platform::setProgramFolder(folder.path());

    emu::DeviceConfig device;
    device.boot.deviceId = ChipId;
    device.boot.programSize = 0x10000;
    device.boot.restartMs = 0;
    EmulatedBench bench({device});
    emu::Device& emulated = bench.device();
    const QString line = "device=bench;try_both;usbid=7;firmware=311;prg=" + hexFile.fileName();

    std::vector<double> whole, transport, conversion;
    int packets = 0;
    for (int i = 0; i < runs; ++i) {
        // Requests and boxes are cleared so that the checks and the packet count below concern
        // this run alone.
        emulated.clearRequests();
        bench.desktop.boxes.clear();
        QElapsedTimer clock;
        clock.start();
        {
            // The inner scope destroys the window before the clock is read, so its construction
            // and teardown count in the whole run.
            frmMain form;
            if (!form.Form_Load(line))
                return 1;
            form.show();
            while (!form.runFinished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        whole.push_back(double(clock.nsecsElapsed()) / 1e6);
        // A run counts only if the success message was the sole box and the emulated memory from
        // First on equals the image; a run that failed early would otherwise pass for a fast one.
        if (bench.desktop.texts() != QStringList{"Programming complete."} ||
            emulated.bootloader().programMemory().mid(First, ImageSize) != firmware) {
            std::fprintf(stderr, "run %d failed: %s\n", i,
                         qPrintable(bench.desktop.texts().join(" | ")));
            return 1;
        }
        packets = 0;
        // Requests that do not begin with the frame mark are left out of the count.
        for (const QByteArray& p : emulated.requests())
            packets += p.startsWith(char(bootlink::FrameMark));
        // The emulated device must be back in its firmware before the transport pass starts the
        // sequence over. The clock is restarted afterwards, so this wait is not measured.
        while (emulated.bootloader().mode() != emu::Bootloader::Mode::Firmware)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);

        clock.restart();
        // Writes progmem.txt again, which the transport pass below takes its lines from.
        loader::HexToRegionFiles(hexFile.fileName(),
                                 {"progmem.txt", "eedata.txt", "userid.txt", "config.txt"});
        conversion.push_back(double(clock.nsecsElapsed()) / 1e6);

        QFile progmem(folder.filePath("progmem.txt"));
        progmem.open(QIODevice::ReadOnly);
        // The file is read while the argument is evaluated, before the clock inside transportOnly
        // starts.
        transport.push_back(transportOnly(bench.id(), progmem.readAll()));
        while (emulated.bootloader().mode() != emu::Bootloader::Mode::Firmware)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

    const double run = median(whole);
    const double link = median(transport);
    const double hex = median(conversion);
    // Milliseconds over packets, times 1000, give microseconds: 90 ms left over 3000 packets would
    // be 30 us each.
    const double perPacket = (run - link - hex) / packets * 1000.0;
    std::printf("32 KiB image, %d packets (erase %d, lines %d), %d runs, medians:\n", packets,
                (Last - First) / EraseBlock + 1, ImageSize / 16, runs);
    std::printf("  whole run            %8.1f ms\n", run);
    std::printf("  transport alone      %8.1f ms  (%.1f us a packet)\n", link,
                link / packets * 1000.0);
    std::printf("  HEX to region files  %8.1f ms\n", hex);
    std::printf("  loader overhead      %8.1f us a packet beyond the transport (with the HEX "
                "conversion: %.1f us)\n",
                perPacket, (run - link) / packets * 1000.0);
    std::printf("limit 200 us a packet: %s\n", perPacket < 200 ? "met" : "NOT MET");
    return perPacket < 200 ? 0 : 1;
}
