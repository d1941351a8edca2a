/*
 * Drives one programming run of a USB device through its bootloader, from checking the HEX file to
 * writing the run-mode byte. Run() calls the steps in a fixed order, and the options leave some of
 * them out. loadHexFile() leaves the text to send in programText, and ConnectAndIdentify() opens
 * LinkHandle and fills ChipName and chip, so the erase and write steps depend on both having
 * succeeded. Byte and block steps report errors as negative numbers, which Run() turns into boxes;
 * the larger steps show their own box and return false. A closing view ends the run early and
 * without further boxes.
 */
#include "loader/programmingrun.h"

#include "loader/bootloadcommand.h"
#include "loader/configbitstable.h"
#include "loader/hexfile.h"
#include "platform/bootlink/bootlink.h"
#include "platform/program/programfolder.h"
#include "platform/ui/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace loader {

namespace {

// Command numbers of the bootloader.
constexpr std::uint8_t ReadMemory = 1;
constexpr std::uint8_t WriteProgram = 2;
constexpr std::uint8_t EraseBlock = 3;
constexpr std::uint8_t WriteEeprom = 5;
constexpr std::uint8_t ReadByte = 6;
constexpr std::uint8_t WriteConfig = 7;

constexpr std::int32_t DeviceIdAddress = 0x3FFFFE;
// A PIC18 GOTO is stored low byte first and has 0xEF as the high byte of its first word, so an
// instruction at 0x200 shows that byte at 0x201.
constexpr std::int32_t FirmwareCheckAddress = 0x000201;
constexpr int FirmwarePresent = 0xEF;
constexpr std::int32_t RunModeAddress = 0xFF;
constexpr std::int32_t RunModeAddressAtTop = 0x7FFF;
constexpr std::uint8_t MarkerByte = 0x55;
constexpr std::uint8_t RunFirmware = 0x00;
constexpr std::uint8_t RunFirmwareConfigured = 0x55; // configuration-only run
constexpr std::uint8_t StayInBootloader = 0xFF;

constexpr int LineBytes = 16;
// The packet buffer; the bootloader's reply always fits, as the link is told.
constexpr int PacketBufferSize = 255;
constexpr int RawReplyBufferSize = 257;
constexpr std::uint8_t RawReplyWanted = 8;

using Packet = std::array<std::uint8_t, PacketBufferSize>;

// The address goes out low byte first: 0x300006 fills bytes 2 to 4 with 06 00 30. Data starts at
// index 5, which is why a bare command is sent with length 5 and the configuration write with
// length 6.
Packet packetOf(std::uint8_t command, std::int32_t address) {
    Packet p{};
    p[0] = command;
    p[1] = 1;
    p[2] = std::uint8_t(address);
    p[3] = std::uint8_t(address >> 8);
    p[4] = std::uint8_t(address >> 16);
    return p;
}

// No prefix and no padding: 5 gives "5", 0x30000A gives "30000A". Callers add "0x" themselves.
QString hex(std::int64_t value) {
    return QString::number(value, 16).toUpper();
}

} // namespace

// Inside the parentheses the names mean the parameters, not the members. The view is passed by
// reference and used throughout the run, so the caller must keep it alive until Run() has
// returned.
ProgrammingRun::ProgrammingRun(RunOptions options, ProfileFile parameterFile, RunView& view)
    : options(std::move(options)), parameterFile(std::move(parameterFile)), view(view) {}

// Run() returns from many failures with the link still open; it is released here. After a normal
// end LinkHandle is already 0 and nothing happens.
ProgrammingRun::~ProgrammingRun() {
    CloseLink();
}

// --- view and desktop ----------------------------------------------------------------------

void ProgrammingRun::status(const QString& text) {
    // Events are handled right after the text is set, so that it can appear before the blocking
    // USB call that usually follows.
    view.showStatus(text);
    letEventsRun();
}

// Event handlers run inside this call, so the view may begin to close during it. Code that goes on
// to the device should test closing() again afterwards.
void ProgrammingRun::letEventsRun() {
    QCoreApplication::processEvents();
}

bool ProgrammingRun::closing() const {
    return view.closing();
}

// Returns true after the full time and false as soon as the view is found closing. The pause is
// cut into slices of at most 50 ms so that closing is noticed quickly: 120 ms is asked for as 50,
// 50 and 20. The end is fixed once, so a slice that overruns shortens the rest instead of adding
// to the total.
bool ProgrammingRun::wait(int ms) {
    platform::Desktop& desktop = platform::desktop();
    const qint64 end = desktop.monotonicMs() + ms;
    for (;;) {
        if (closing())
            return false;
        const qint64 left = end - desktop.monotonicMs();
        if (left <= 0)
            return true;
        desktop.pauseResponsive(int(std::min<qint64>(left, 50)));
    }
}

void ProgrammingRun::message(const QString& text, platform::Icon icon) {
    // Once the view is closing the run only winds down: no more boxes.
    if (!closing())
        platform::messageBox(text, platform::Buttons::Ok, icon, ApplicationTitle);
}

// The constant false lets a step write "return fail(...)". While the view is closing the result is
// the same but no box appears.
bool ProgrammingRun::fail(const QString& text, platform::Icon icon) {
    message(text, icon);
    return false;
}

// --- the run -------------------------------------------------------------------------------

bool ProgrammingRun::Run() {
    // A reference, not a copy: the file name chosen in the dialog below is stored back into the
    // options, where loadHexFile() reads it.
    RunOptions& o = options;
    if (o.SpyMode) {
        spy();
        return false;
    }
    // Frees the folder lock on every way out of Run(), early failures included. When no lock was
    // taken the reset does nothing.
    const auto unlock = qScopeGuard([this] { folderLock.reset(); });
    std::int32_t lines = 0;
    if (!o.NoProgram) {
        if (!lockProgramFolder())
            return false;
        status(QStringLiteral("Chargement du fichier en cours ..."));
        if (o.HexFileName.isEmpty()) {
            platform::FileDialog dialog;
            dialog.title = QStringLiteral("Open HEX File");
            dialog.filter = QStringLiteral("INHEX32 Files (*.HEX *.hex);;All Files (*)");
            const QString chosen = platform::desktop().openFile(dialog);
            // A cancelled dialog is no error, so the run ends without a box. The view may also
            // have been closed while the dialog was open.
            if (chosen.isEmpty() || closing())
                return false;
            o.HexFileName = chosen;
        }
        // The file is checked and split before the device is asked anything: a file refused
        // after the bootload command would leave the device waiting in its bootloader.
        lines = loadHexFile();
        // loadHexFile() has already shown the cause, so nothing is reported here.
        if (lines < 1 || closing())
            return false;
    }
    if (o.BootLoop) {
        bootLoop();
        return false;
    }
    // This step closes its own handle, because the device restarts afterwards.
    // ConnectAndIdentify() then opens the link used by the remaining steps.
    if (!startBootloader())
        return false;

    status(QStringLiteral("Waiting on connection ..."));
    if (!ConnectAndIdentify())
        return false;

    // The bytes are read in every run that gets this far, though only an identification shows
    // them. A failed read therefore stops the run before anything is written or erased.
    const std::optional<QString> configText = configReport();
    if (!configText || closing())
        return false;
    if (!o.IdOnly && !writeConfigBits())
        return false;

    if (!o.NoProgram) {
        status(QStringLiteral("Erasing FLASH ..."));
        // EraseFlash() also returns a negative value when the view closes; fail() then stays
        // silent, so both cases can share this test.
        if (EraseFlash(chip.pmrangelow, chip.pmrangehigh) != 1)
            return fail(QStringLiteral("Erreur effacement"));
        status(QStringLiteral("Programming ..."));
        // The text checked by loadHexFile() is sent from memory, so the region file on disk is not
        // read back. The line count serves only the progress display.
        const std::int16_t written =
            ProgramRegionFile(chip.writeblock, chip.bytesperaddr, WriteProgram, programText, lines);
        if (written != 1)
            return fail(QStringLiteral("Write error!"));
    }

    // Firmware check: the application's reset vector holds a GOTO when firmware is present.
    QString failure;
    // The default holds unless the firmware check succeeds. With 0xEF found, the byte becomes 0x00
    // after programming or 0x55 when NoProgram is set; with 0xFF found, as in erased flash, it
    // stays 0xFF.
    std::uint8_t runMode = StayInBootloader;
    const std::int16_t check = ReadByteAt(FirmwareCheckAddress);
    if (check < 0)
        return fail(QStringLiteral("The firmware check at 0x000201 could not be read (error %1): "
                                   "the device stays in its boot loader.")
                        .arg(check));
    if (check == FirmwarePresent) {
        status(QStringLiteral("Leaving boot loader"));
        // The marker goes in only after the firmware check has passed, and before the run-mode
        // byte. If it fails, the run returns with the run-mode byte untouched.
        if (!o.NoProgram && !o.OldMode) {
            const std::int16_t marked =
                WriteMarkerLine(chip.writeblock, chip.bytesperaddr, WriteProgram);
            if (marked < 0)
                return fail(QStringLiteral("The end marker of the program memory could not be "
                                           "written (error %1): the device stays in its boot "
                                           "loader.")
                                .arg(marked));
        }
        runMode = o.NoProgram ? RunFirmwareConfigured : RunFirmware;
    } else {
        status(QStringLiteral("FLASH empty or corrupt"));
        // Identification only reports what it found: a blank device is no failure of it.
        if (!o.IdOnly)
            failure = QStringLiteral("FLASH empty or corrupt: no firmware was found at "
                                     "0x000201; the device stays in its boot loader.");
    }
    const std::int16_t runModeWritten = WriteRunModeByte(runMode);
    // Tested before the error code, so that a run stopped by the user ends here whether or not the
    // last write succeeded.
    if (closing())
        return false;
    if (runModeWritten < 0)
        return fail(QStringLiteral("The run-mode byte could not be written (error %1).")
                        .arg(runModeWritten));

    // DeviceCode is kept as decimal text because that is the key form in [DEVICELIST]; it is
    // converted back here to be shown in hexadecimal.
    if (o.IdOnly)
        message(QStringLiteral("Device = ") + ChipName + QStringLiteral(" (Code = ") +
                    hex(DeviceCode.toLongLong()) + QStringLiteral(") REV ") + DeviceRevision +
                    QStringLiteral("\r") + *configText,
                platform::Icon::None);
    // The link is released before finish(), whose box may wait a long time for the user.
    CloseLink();
    return finish(failure);
}

// Returns the number of program-memory lines, or -1 once the cause has been shown. programText is
// set only after every check has passed and the region files are written, so a refused file leaves
// nothing to send.
std::int32_t ProgrammingRun::loadHexFile() {
    const RunOptions& o = options;
    const auto refuse = [&](const QString& cause) {
        fail(QStringLiteral("Error loading file: ") + o.HexFileName +
             (cause.isEmpty() ? QString() : QStringLiteral("\r\n") + cause));
        return -1;
    };
    QString cause;
    // The chip is not known yet, so the size limit is derived from the largest program memory in
    // the parameter file.
    const std::optional<QByteArray> content =
        readHexFile(o.HexFileName, hexFileSizeLimit(largestProgramMemory(parameterFile)), &cause);
    if (!content)
        return refuse(cause);
    const HexConversion conversion = convertHexText(*content);
    if (conversion.check != HexValid)
        return refuse(hexCheckCause(conversion.check, conversion.failedLine));
    if (conversion.regions.progmemLines == 0)
        return refuse(QStringLiteral("The file holds no data for program memory."));
    // The chip is known only once the device is asked; the file must fit every chip the device
    // may carry.
    QString error;
    const auto chips = targetChips(parameterFile, o.TargetList, &error);
    if (!chips)
        return refuse(error);
    // The smallest candidate decides: with one chip ending at 0x7FFF and another at 0xFFFF, a byte
    // at 0x8000 is refused because the first could not hold it.
    for (const NamedChip& chip : *chips) {
        const auto low = std::uint32_t(chip.parameters.pmrangelow);
        const auto high = std::uint32_t(chip.parameters.pmrangehigh);
        if (const auto outside = firstAddressOutside(conversion.regions.progmemData, low, high))
            return refuse(
                QStringLiteral("It has data for program memory at 0x%1, outside the "
                               "program memory of %2 (0x%3 to 0x%4).")
                    .arg(HexPad(*outside, 6), chip.name, HexPad(low, 6), HexPad(high, 6)));
    }
    // Written before the device is asked anything, and refused with one box naming the file
    // and the cause: a region file the disk did not take whole must not reach the device.
    QString failure;
    const std::int32_t lines = writeRegionFiles(conversion, o.RegionFiles, &failure);
    if (lines < 1)
        return refuse(failure);
    // The lines are checked here too, so that programming meets none it cannot send.
    const QList<QByteArray> written = conversion.regions.progmem.split('\n');
    // Splitting text that ends in a newline yields an empty last element, so blank lines are
    // passed over, as ProgramRegionFile() does when sending. The message counts lines from 1.
    for (qsizetype i = 0; i < written.size(); ++i)
        if (!written[i].trimmed().isEmpty() && !parseRegionLine(written[i]))
            return refuse(
                QStringLiteral("Line %1 of the program-memory region cannot be read").arg(i + 1));
    programText = conversion.regions.progmem;
    return lines;
}

bool ProgrammingRun::lockProgramFolder() {
    const QString path = QDir(platform::programFolder()).absoluteFilePath(RunLockFileName);
    folderLock = std::make_unique<QLockFile>(path);
    // A run lasts minutes: only a lock whose process has ended is stale.
    folderLock->setStaleLockTime(0);
    // A timeout of 0 makes a single attempt: a second run is told at once instead of hanging until
    // the first one ends.
    if (folderLock->tryLock(0))
        return true;
    // LockFailedError means another holder has the lock. Other errors, such as missing permission,
    // mean that no lock could be made, and the run goes on without one.
    if (folderLock->error() != QLockFile::LockFailedError) {
        // A folder that takes no lock file takes no region file either: their write says why.
        folderLock.reset();
        return true;
    }
    folderLock.reset();
    return fail(QStringLiteral("Another programming run is under way in the program folder %1: "
                               "wait until it has ended, then start this one again.")
                    .arg(QDir::toNativeSeparators(platform::programFolder())));
}

// Receives the text of a failure found late, after which the run-mode byte was still written. An
// identification gets no completion box, having shown its own report. Closing the view turns even
// a completed run into false.
bool ProgrammingRun::finish(const QString& failure) {
    if (!failure.isEmpty())
        return fail(failure);
    if (!options.IdOnly)
        message(QStringLiteral("Programming complete."), platform::Icon::Information);
    return !closing();
}

void ProgrammingRun::spy() {
    const RunOptions& o = options;
    int handle = bootlink::OpenPIC(o.UsbID, 0, BootloadLinkTimeout);
    std::array<std::uint8_t, RawReplyBufferSize> buffer{};
    // Runs until the view closes. What arrives is read and dropped.
    while (!closing()) {
        letEventsRun();
        // Without a device the loop pauses, tries to open again and starts over, so a device
        // plugged in later is picked up. The pause ends early when the view closes.
        if (handle < 1) {
            if (!wait(BootloadLinkTimeout))
                break;
            handle = bootlink::OpenPIC(o.UsbID, 0, BootloadLinkTimeout);
            continue;
        }
        std::uint8_t length = 0;
        bootlink::ReadRawData(handle, buffer, length);
    }
    if (handle >= 1)
        bootlink::ClosePIC(handle);
}

void ProgrammingRun::bootLoop() {
    const RunOptions& o = options;
    // The command is the same on each pass, so it is built once. The link is opened and closed
    // around each send, which lets the device disappear and return between passes.
    const auto command = BootloadCommand(o);
    // Runs until a connection fails or the view closes.
    for (;;) {
        const int handle = bootlink::OpenPIC(o.UsbID, 0, BootloadLinkTimeout);
        if (handle < 1) {
            fail(QStringLiteral("Cannot connect. Please check the USB cable"));
            return;
        }
        bootlink::SendRawData(handle, command, o.CommandLength);
        bootlink::ClosePIC(handle);
        if (!wait(BootLoopWaitMs))
            return;
    }
}

bool ProgrammingRun::startBootloader() {
    const RunOptions& o = options;
    status(QStringLiteral("Starting boot loader ..."));
    const int handle = bootlink::OpenPIC(o.UsbID, 0, BootloadLinkTimeout);
    if (handle < 1)
        return fail(QStringLiteral("Cannot connect. Please check the USB cable"),
                    platform::Icon::None);
    bootlink::SendRawData(handle, BootloadCommand(o), o.CommandLength);
    std::array<std::uint8_t, RawReplyBufferSize> reply{};
    std::uint8_t length = RawReplyWanted;
    const std::int16_t received = bootlink::ReadRawData(handle, reply, length);
    bootlink::ClosePIC(handle);
    // The reply is examined only for a refusal. Anything shorter than RefusalMinimumLength counts
    // as acceptance, and the run goes on to wait for the restart.
    if (received >= RefusalMinimumLength)
        return fail(refusalMessage(reply, received));
    // The firmware restarts into its bootloader.
    return wait(RestartWaitMs);
}

std::optional<QString> ProgrammingRun::configReport() {
    QString report = QStringLiteral("CONFIG bits: ");
    // Each byte adds one line to the report: 0x1F read at 0x300002 gives "0x300002 - 1F". The
    // first failed read discards the whole report.
    for (const std::int32_t address : {0x300002, 0x300003, 0x300006}) {
        const std::int16_t read = ReadByteAt(address);
        if (read < 0) {
            fail(QStringLiteral("The configuration byte at 0x%1 could not be read while the "
                                "device was identified (error %2).")
                     .arg(hex(address))
                     .arg(read));
            return std::nullopt;
        }
        report += QStringLiteral("\r\n   0x%1 - ").arg(hex(address)) + hex(read);
    }
    return report;
}

bool ProgrammingRun::writeConfigBits() {
    status(QStringLiteral("Programming CONFIG bits ..."));
    // The row is looked up by ChipName, so identification must come first. A row without writes
    // leaves the configuration alone and counts as success.
    const ConfigBitsRow row = ConfigBitsTable(options.DeviceKey, ChipName);
    for (int i = 0; i < row.writes.size(); ++i) {
        const std::int16_t result = WriteConfigByte(row.writes[i].address, row.writes[i].value);
        if (closing())
            return false;
        // The message pairs the error with the position in the row, counted from 1: "-3/2" means
        // that the second write failed with -3.
        if (result < 0)
            return fail(
                QStringLiteral("Error programming CONFIG bits, code %1/%2").arg(result).arg(i + 1));
    }
    return true;
}

// --- the steps -----------------------------------------------------------------------------

bool ProgrammingRun::ConnectAndIdentify() {
    const RunOptions& o = options;
    // A link that is already open is kept. LinkHandle is set only from a successful open, so a
    // failed one leaves it at its old value.
    if (LinkHandle <= 0) {
        const int handle = bootlink::OpenPIC(o.UsbID, 0, BootloaderLinkTimeout);
        if (handle < 1)
            return fail(QStringLiteral("USB connection impossible"));
        LinkHandle = handle;
    }
    const std::int32_t id = ReadDeviceId();
    if (id < 0)
        return fail(QStringLiteral("Communication error"));
    // The low five bits are the revision and the rest is the device code: an id of 0x1202 (4610)
    // gives code "144" and revision "2".
    DeviceCode = QString::number(id / 32);
    DeviceRevision = QString::number(id % 32);
    ChipName = parameterFile.ReadIniValue(QStringLiteral("DEVICELIST"), DeviceCode);
    if (ChipName.isEmpty())
        ChipName = QStringLiteral("UNKNOWN");
    // Identification stops here so that an unlisted chip can still be reported as UNKNOWN. The
    // chip parameters are not filled in this case and must not be relied on.
    if (o.IdOnly)
        return true;
    if (ChipName == QLatin1String("UNKNOWN"))
        return fail(QStringLiteral("Device code ") + hex(id / 32) + QStringLiteral(" Rev ") +
                        DeviceRevision + QStringLiteral(" not defined"),
                    platform::Icon::Exclamation);
    if (!o.TargetList.contains(ChipName, Qt::CaseSensitive))
        return fail(o.TargetList + QStringLiteral(":") + ChipName +
                        QStringLiteral(" not defined for this hardware"),
                    platform::Icon::None);
    QString error;
    const auto parameters = readChipSection(parameterFile, ChipName, &error);
    if (!parameters)
        return fail(error);
    // Assigned only when the whole section could be read. EraseFlash(), ProgramRegionFile() and
    // WriteMarkerLine() take their ranges and block sizes from it.
    chip = *parameters;
    return true;
}

std::int16_t ProgrammingRun::EraseFlash(std::int32_t first, std::int32_t last) {
    // The 64-bit counter keeps the last step from overflowing when the range ends near the 32-bit
    // limit. With blocks of 64, the range 0x800 to 0x7FFF takes 480 commands, the last at 0x7FC0.
    // An empty range sends nothing and still returns 1.
    for (std::int64_t address = first; address <= last; address += chip.eraseblock) {
        view.showProgress(int(address - first), int(last - first));
        letEventsRun();
        if (closing())
            return bootlink::NoLink;
        // Built afresh for each block, because the reply is returned in the same buffer and
        // overwrites the command.
        Packet packet = packetOf(EraseBlock, std::int32_t(address));
        const std::int16_t result =
            bootlink::SendGetPacket(LinkHandle, packet, 5, PacketBufferSize, 5);
        if (result < 0)
            return result;
    }
    return 1;
}

std::int16_t ProgrammingRun::ProgramRegionFile(std::uint8_t blockSize, std::uint8_t bytesPerAddress,
                                               std::uint8_t command, const QByteArray& regionText,
                                               std::int32_t lineCount) {
    // A value of 0 would divide by zero below, so it counts as 1 for the address. The record still
    // carries the value as it was given.
    const std::uint8_t perAddress = std::max<std::uint8_t>(1, bytesPerAddress);
    int number = 0;
    for (qsizetype at = 0; at < regionText.size();) {
        qsizetype end = regionText.indexOf('\n', at);
        // The end lies just past the newline, or at the end of the text for a last line without
        // one. Moving on before the blank-line test is what keeps "continue" from meeting the same
        // line again.
        end = end < 0 ? regionText.size() : end + 1;
        const QByteArray line = regionText.mid(at, end - at);
        at = end;
        ++number;
        // The running number includes blank lines, so it is capped to keep the progress within its
        // total.
        view.showProgress(std::min(number, lineCount), std::max(0, lineCount));
        letEventsRun();
        if (closing())
            return bootlink::NoLink;
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<RegionLine> parsed = parseRegionLine(line);
        if (!parsed)
            return RegionLineUnreadable;
        // The region text holds byte addresses, while the command wants device addresses: with two
        // bytes per address, a line at 0x1000 is sent to 0x800.
        const bootlink::CommandRecord record{command, LineBytes, parsed->address / perAddress,
                                             blockSize, bytesPerAddress};
        const std::int16_t result = bootlink::WritePIC(LinkHandle, record, parsed->bytes);
        if (result < 0)
            return result;
    }
    return 1;
}

std::int16_t ProgrammingRun::WriteConfigByte(std::int32_t address, std::uint8_t value) {
    const RunOptions& o = options;
    // Counts the attempts after the first, so n retries allow n + 1 attempts. Each retry closes
    // the link, waits and opens a new one; the result of the last attempt is returned when none
    // succeeds.
    int retries = ConfigWriteRetries;
    for (;;) {
        // An attempt whose reconnection failed counts as a failed attempt.
        std::int16_t result = bootlink::NoLink;
        if (LinkHandle > 0) {
            Packet packet = packetOf(WriteConfig, address);
            packet[5] = value;
            result = bootlink::SendGetPacket(LinkHandle, packet, 6, PacketBufferSize, 1);
            if (result >= 0)
                return 1;
        }
        if (retries == 0 || closing())
            return result;
        --retries;
        CloseLink();
        if (!wait(ReconnectWaitMs))
            return result;
        const int handle = bootlink::OpenPIC(o.UsbID, 0, BootloaderLinkTimeout);
        // A failed open is stored as 0, so the next pass skips sending and CloseLink() has nothing
        // to close.
        LinkHandle = handle > 0 ? handle : 0;
    }
}

std::int16_t ProgrammingRun::ReadByteAt(std::int32_t address) {
    Packet packet = packetOf(ReadByte, address);
    const std::int16_t result = bootlink::SendGetPacket(LinkHandle, packet, 5, PacketBufferSize, 1);
    if (result < 0)
        return result;
    // A reply too short to hold the byte read holds no byte.
    if (result < 6)
        return bootlink::BadReply;
    // The result is 0 to 255, so a caller can tell a byte from an error by the sign alone.
    return packet[5];
}

std::int32_t ProgrammingRun::ReadDeviceId() {
    const bootlink::CommandRecord record{ReadMemory, 2, DeviceIdAddress, 1, 1};
    std::array<std::uint8_t, 2> data{};
    if (bootlink::ReadPIC(LinkHandle, record, data) < 2)
        return -1;
    // The low byte arrives first: 02 12 gives 0x1202. The 32-bit result keeps ids from 0x8000 up
    // positive and so distinct from the -1 of a failed read.
    return data[1] * 256 + data[0];
}

std::int16_t ProgrammingRun::WriteMarkerLine(std::uint8_t blockSize, std::uint8_t bytesPerAddress,
                                             std::uint8_t command) {
    // Rounds the last address down to the start of its 16-byte line: 0x7FFF gives 0x7FF0, which is
    // sent as 0x3FF8 when each address holds two bytes.
    const std::uint32_t lastLine = std::uint32_t(chip.pmrangehigh) & 0xFFFFF0;
    const bootlink::CommandRecord record{command, LineBytes,
                                         lastLine / std::max<std::uint8_t>(1, bytesPerAddress),
                                         blockSize, bytesPerAddress};
    std::array<std::uint8_t, LineBytes> data;
    data.fill(MarkerByte);
    return bootlink::WritePIC(LinkHandle, record, data);
}

std::int16_t ProgrammingRun::WriteRunModeByte(std::uint8_t value) {
    const RunOptions& o = options;
    const auto write = [&](std::int32_t address) {
        const bootlink::CommandRecord record{WriteEeprom, 1, std::uint32_t(address), 1, 1};
        const std::array<std::uint8_t, 1> data{value};
        return bootlink::WritePIC(LinkHandle, record, data);
    };
    // OldMode only swaps the order: 0x7FFF first instead of 0xFF. Without TryBoth the first
    // address is the only one written; with it, the second write supplies the result once the
    // first has succeeded.
    const std::int32_t first = o.OldMode ? RunModeAddressAtTop : RunModeAddress;
    const std::int32_t other = o.OldMode ? RunModeAddress : RunModeAddressAtTop;
    const std::int16_t result = write(first);
    // Nothing more is written after a failed write.
    if (o.TryBoth && result >= 0)
        return write(other);
    return result;
}

// Setting the handle to 0 makes repeated calls harmless, which the retry loop, the end of Run()
// and the destructor rely on.
void ProgrammingRun::CloseLink() {
    if (LinkHandle > 0) {
        bootlink::ClosePIC(LinkHandle);
        LinkHandle = 0;
    }
}

} // namespace loader
