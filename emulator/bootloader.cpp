/*
 * Simulates a device's bootloader on in-memory byte arrays that stand for its memories. A decoded
 * frame goes, by the current mode, to the firmware's bootload command or to the bootloader's
 * packet, read and write handlers, and the reply is framed again, spoilt on the way out if the
 * configuration asks for it. An accepted bootload command starts a timed restart into the
 * bootloader, and closing a connection can start the one back to the firmware. Time comes in as an
 * argument and restarts end when the mode is next asked for, so no timer runs.
 */
#include "emulator/bootloader.h"

#include "loader/parameters/parameterfile.h"
#include "platform/bootlink/bootframe.h"

#include <algorithm>

namespace emu {

namespace {

using namespace bootlink;

constexpr int BootloaderSize = 0x200; // the bootloader's own code, below the application
constexpr std::uint8_t Erased = 0xFF;

// The configuration bytes of a new device, as a PIC18F67K22 leaves the factory.
const std::uint8_t DefaultConfig[BootloaderLogic::ConfigSize] = {
    0x5D, 0x08, 0x7F, 0x7F, 0x00, 0x8B, 0x91, 0x00, 0xFF, 0xC0, 0xFF, 0xE0, 0xFF, 0x40};

// The address is in bytes 2 to 4, lowest first: 00 02 00 gives 0x000200. The caller must have
// checked for at least five bytes. The casts keep a byte of 0x80 or more from being sign-extended
// where char is signed.
std::uint32_t packetAddress(const QByteArray& p) {
    return std::uint32_t(std::uint8_t(p[2])) | (std::uint32_t(std::uint8_t(p[3])) << 8) |
           (std::uint32_t(std::uint8_t(p[4])) << 16);
}

QString hex(std::uint32_t value, int width) {
    return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

} // namespace

std::optional<std::array<std::uint8_t, 3>> sharedUnlockSequence() {
    const auto ini = loader::ProfileFile::load(loader::parameterFilePath());
    return ini ? loader::readUnlockSequence(*ini) : std::nullopt;
}

// Negative sizes count as 0, so a memory can be empty. An unlock sequence in the configuration
// wins, and the parameter file is read only without one. With neither, hasUnlock stays false and
// every bootload command goes unanswered.
BootloaderLogic::BootloaderLogic(const BootloaderConfig& config)
    : cfg(config), program(std::max(config.programSize, 0), char(Erased)),
      config(reinterpret_cast<const char*>(DefaultConfig), ConfigSize),
      userId(UserIdSize, char(Erased)), eepromBytes(std::max(config.eepromSize, 0), char(Erased)) {
    // The firmware holds the same three bytes as the loader's parameter file.
    if (const auto sequence = cfg.unlock ? cfg.unlock : sharedUnlockSequence()) {
        unlock = *sequence;
        hasUnlock = true;
    }
    // The bootloader's code, then a factory application: its reset vector jumps on.
    for (int i = 0; i < std::min<int>(BootloaderSize, int(program.size())); ++i)
        program[i] = char(0x12 + i % 7);
    // The second byte, 0xEF, lands on FirmwareCheckAddress (0x201), which is what connectionClosed
    // looks for before it hands back to the firmware.
    setProgramMemory(BootloaderSize, QByteArray::fromHex("10EF01F0000012000000FFFF"));
    if (runModeAddress() < eepromBytes.size())
        eepromBytes[runModeAddress()] = 0; // the firmware runs
}

// The address can lie past the end of a small EEPROM, so callers compare it with the EEPROM size
// before they use it.
int BootloaderLogic::runModeAddress() const {
    return cfg.runModeAtTop ? 0x7FFF : 0xFF;
}

// Until the time is up the mode is Restarting, in which receive answers nothing. A delay of 0 or
// less ends at the next call of mode, even with the same time.
void BootloaderLogic::restart(Mode into, Clock::time_point now) {
    current = Mode::Restarting;
    after = into;
    restartAt = now + std::chrono::milliseconds(std::max(0, cfg.restartMs));
}

BootloaderLogic::Mode BootloaderLogic::mode(Clock::time_point now) {
    if (current == Mode::Restarting && now >= restartAt)
        current = after;
    return current;
}

std::optional<QByteArray> BootloaderLogic::receive(const QByteArray& packet,
                                                   const Firmware& firmware,
                                                   Clock::time_point now) {
    const auto frame = decodeFrame(packet);
    if (!frame)
        return std::nullopt;
    // Every frame that decodes takes a number, answered or not, so the frame numbers a configured
    // fault aims at start from 0 and include the silent ones.
    const int number = framesReceived++;
    deviceId = cfg.deviceId.value_or(chipIdForType(firmware.type));
    const Mode running = mode(now);
    if (running == Mode::Firmware && frame->kind == std::uint8_t(FrameKind::Raw)) {
        auto answer = bootloadCommand(frame->payload, firmware, now);
        if (!answer)
            return std::nullopt;
        return damaged(
            encodeFrame({std::uint8_t(frame->kind | ReplyBit), frame->sequence, *answer}), number);
    }
    if (running != Mode::Bootloader || frame->kind == std::uint8_t(FrameKind::Raw))
        return std::nullopt;
    // This comes before serve, so a frame met with silence changes no memory either. Raw bootload
    // commands are handled above and don't use up the allowance.
    if (answersLeft == 0)
        return std::nullopt;
    if (answersLeft > 0)
        --answersLeft;
    // The command is carried out before its reply is damaged: a loader that sees a bad reply may
    // be facing a write or erase that did happen.
    return damaged(encodeFrame({std::uint8_t(frame->kind | ReplyBit), frame->sequence,
                                serve(frame->kind, frame->payload)}),
                   number);
}

// With from 2 and count 3, frames 2, 3 and 4 are hit; a negative count has no end.
QByteArray BootloaderLogic::damaged(QByteArray reply, int frame) const {
    if (!cfg.damage || frame < cfg.damage->from ||
        (cfg.damage->count >= 0 && frame >= cfg.damage->from + cfg.damage->count))
        return reply;
    if (cfg.damage->how == ReplyDamage::CutShort) {
        // The mark, the kind and the sequence stay: the reply is known, and known to be short.
        reply.truncate(std::max<qsizetype>(3, reply.size() / 2));
    } else if (!reply.isEmpty()) {
        // The mask is not zero, so the last byte always changes while the length stays the same.
        reply.back() = char(reply.back() ^ 0x5A);
    }
    return reply;
}

std::optional<QByteArray> BootloaderLogic::bootloadCommand(const QByteArray& command,
                                                           const Firmware& firmware,
                                                           Clock::time_point now) {
    const auto at = [&](int i) { return i < command.size() ? std::uint8_t(command[i]) : 0; };
    // Anything but the bootload command with the right unlock sequence is not for us.
    if (!hasUnlock || command.size() < 4 || at(0) != cfg.commandValue || at(1) != unlock[0] ||
        at(2) != unlock[1] || at(3) != unlock[2])
        return std::nullopt;
    // A refusal leaves the mode, the offered version and the memory as they were. Minor version 97
    // is sent as 7, then 9.
    if (cfg.refuse) {
        // The version record as the firmware keeps it: major, minor units, minor tens.
        const QByteArray refusal = QByteArray() + char(at(0)) + char(firmware.major) +
                                   char(firmware.type) + char(firmware.minor % 10) +
                                   char(firmware.minor / 10) + char(cfg.requiredLoaderMajor) +
                                   char(cfg.requiredLoaderMinor);
        // Cutting to 0 bytes still sends a reply, with an empty payload, which differs from no
        // reply at all.
        return refusal.left(std::clamp(cfg.refusalBytes, 0, int(refusal.size())));
    }
    // A command without both version bytes is accepted too, but connectionClosed then has no
    // version to report after an update.
    offered = command.size() >= 6 ? std::optional(Version{at(4), at(5)}) : std::nullopt;
    written = false;
    // The firmware leaves the run-mode byte at "stay in the bootloader" and restarts.
    if (runModeAddress() < eepromBytes.size())
        eepromBytes[runModeAddress()] = char(Erased);
    // The acknowledgement still goes out, because receive took the mode before this call.
    restart(Mode::Bootloader, now);
    return QByteArray(1, char(Acknowledge));
}

std::optional<BootloaderLogic::Version> BootloaderLogic::connectionClosed(Clock::time_point now) {
    if (mode(now) != Mode::Bootloader)
        return std::nullopt;
    // An erased run-mode byte keeps the bootloader running, so a loader must write another value
    // there before it closes the connection. An EEPROM too small to hold the byte also means stay.
    const bool stay = runModeAddress() >= eepromBytes.size() ||
                      std::uint8_t(eepromBytes[runModeAddress()]) == Erased;
    if (stay || readByte(FirmwareCheckAddress) != FirmwarePresent)
        return std::nullopt;
    restart(Mode::Firmware, now);
    // The flag is read before it is cleared, so one update is reported once.
    const bool updated = written;
    written = false;
    return updated ? offered : std::nullopt;
}

// Each call that returns true uses up one failure: a count of 2 fails twice, then the command
// works again. Call it once per request.
bool BootloaderLogic::failing(int command) {
    const auto it = failures.find(command);
    if (it == failures.end() || it->second == 0)
        return false;
    if (it->second > 0)
        --it->second;
    return true;
}

QByteArray BootloaderLogic::serve(std::uint8_t kind, const QByteArray& payload) {
    QByteArray data;
    std::uint8_t status = StatusUnknownCommand;
    if (kind == std::uint8_t(FrameKind::Packet)) {
        data = payload;
        status = servePacket(data);
    } else if (kind == std::uint8_t(FrameKind::Read)) {
        status = serveRead(payload, data);
    } else if (kind == std::uint8_t(FrameKind::Write)) {
        status = serveWrite(payload);
    }
    // Data goes out only with StatusOk, so whatever a handler gathered before it failed is dropped
    // here.
    return status == StatusOk ? char(status) + data : QByteArray(1, char(status));
}

std::uint8_t BootloaderLogic::servePacket(QByteArray& p) {
    if (p.size() < 5)
        return StatusBadLength;
    const int command = std::uint8_t(p[0]);
    const std::uint32_t address = packetAddress(p);
    switch (command) {
    case 3: { // erase the block that holds the address
        if (failing(command))
            return StatusFailed;
        if (address >= std::uint32_t(program.size()))
            return StatusBadAddress;
        // Rounds down to the start of the block: with blocks of 64 bytes, address 0x123 gives
        // 0x100. The lower limit of 1 avoids a division by zero.
        const auto block = address - address % std::uint32_t(std::max(1, cfg.eraseBlock));
        const auto end = std::min<std::uint32_t>(block + cfg.eraseBlock, program.size());
        for (auto a = block; a < end; ++a)
            program[a] = char(Erased);
        if (cfg.recordErases)
            erased.append(block);
        return StatusOk;
    }
    case 6: { // read one byte
        if (failing(command))
            return StatusFailed;
        const auto value = readByte(address);
        if (!value)
            return StatusBadAddress;
        // The reply is the request itself with the value in byte 5, so a five-byte request has to
        // grow first.
        if (p.size() < 6)
            p.resize(6);
        p[5] = char(*value);
        return StatusOk;
    }
    case 7: { // write one configuration byte
        if (p.size() < 6)
            return StatusBadLength;
        if (failing(command))
            return StatusFailed;
        if (address < ConfigAddress || address >= ConfigAddress + ConfigSize)
            return StatusBadAddress;
        config[int(address - ConfigAddress)] = p[5];
        return StatusOk;
    }
    default:
        return StatusUnknownCommand;
    }
}

std::uint8_t BootloaderLogic::serveRead(const QByteArray& payload, QByteArray& data) {
    const auto record = decodeRecord(payload);
    if (!record)
        return StatusBadLength;
    if (record->command != 1)
        return StatusUnknownCommand;
    if (failing(record->command))
        return StatusFailed;
    // The record's address counts units of bytesPerAddress: 0x100 with 2 bytes each starts at byte
    // 0x200. Zero is taken as 1.
    const std::uint32_t first =
        record->address * std::max<std::uint32_t>(1, record->bytesPerAddress);
    for (std::uint32_t i = 0; i < record->count; ++i) {
        const auto value = readByte(first + i);
        if (!value)
            return StatusBadAddress;
        data.append(char(*value));
    }
    return StatusOk;
}

std::uint8_t BootloaderLogic::serveWrite(const QByteArray& payload) {
    const auto record = decodeRecord(payload);
    // The exact length makes the data as long as the record's count, so the range checks below,
    // made on the count, also hold for the bytes copied.
    if (!record || payload.size() != CommandRecordSize + record->count)
        return StatusBadLength;
    const QByteArray data = payload.mid(CommandRecordSize);
    const std::uint32_t first =
        record->address * std::max<std::uint32_t>(1, record->bytesPerAddress);
    switch (record->command) {
    case 2: // program memory: a write only clears bits, as flash does before an erase
        if (failing(record->command))
            return StatusFailed;
        if (first + record->count > std::uint32_t(program.size()))
            return StatusBadAddress;
        // A byte holding 0xF0 that is written with 0x3C becomes 0x30; only an erase brings the
        // cleared bits back.
        for (int i = 0; i < data.size(); ++i)
            program[int(first) + i] = char(program[int(first) + i] & data[i]);
        written = true;
        return StatusOk;
    // Writes count EEPROM addresses from 0, while reads find the same bytes from EepromReadAddress
    // on: a write to 0xFF is read back at 0xF000FF. The new value replaces the old, with no erase
    // needed, and does not count as new firmware.
    case 5: // EEPROM
        if (failing(record->command))
            return StatusFailed;
        if (first + record->count > std::uint32_t(eepromBytes.size()))
            return StatusBadAddress;
        eepromBytes.replace(int(first), data.size(), data);
        return StatusOk;
    default:
        return StatusUnknownCommand;
    }
}

std::optional<std::uint8_t> BootloaderLogic::readByte(std::uint32_t address) const {
    const auto in = [&](std::uint32_t base, qsizetype size) {
        // The first test must come first, as the unsigned subtraction would wrap for an address
        // below the base.
        return address >= base && address - base < std::uint32_t(size);
    };
    if (in(0, program.size()))
        return std::uint8_t(program[int(address)]);
    if (in(UserIdAddress, userId.size()))
        return std::uint8_t(userId[int(address - UserIdAddress)]);
    if (in(ConfigAddress, config.size()))
        return std::uint8_t(config[int(address - ConfigAddress)]);
    if (address == DeviceIdAddress)
        return std::uint8_t(deviceId & 0xFF);
    if (address == DeviceIdAddress + 1)
        return std::uint8_t(deviceId >> 8);
    if (in(EepromReadAddress, eepromBytes.size()))
        return std::uint8_t(eepromBytes[int(address - EepromReadAddress)]);
    return std::nullopt;
}

// Sets bytes directly, without the AND of a served write and without marking new firmware as
// written. Bytes past the end of the memory are dropped.
void BootloaderLogic::setProgramMemory(std::uint32_t address, const QByteArray& bytes) {
    for (int i = 0; i < bytes.size(); ++i)
        if (address + std::uint32_t(i) < std::uint32_t(program.size()))
            program[int(address) + i] = bytes[i];
}

// Replaces any earlier count for the command; 0 ends its failures, and any negative number means
// always.
void BootloaderLogic::failCommand(int command, int times) {
    failures[command] = times < 0 ? -1 : times;
}

void BootloaderLogic::goSilentAfter(int packets) {
    answersLeft = std::max(-1, packets);
}

QString BootloaderLogic::describe(const QByteArray& packet) {
    const auto frame = decodeFrame(packet);
    if (!frame)
        return isBootFrame(packet) ? QStringLiteral("boot: malformed frame") : QString();
    const auto kind = FrameKind(frame->kind & ~ReplyBit);
    const QByteArray& p = frame->payload;
    if (frame->kind & ReplyBit) {
        if (kind == FrameKind::Raw)
            return QStringLiteral("boot: raw reply, %1 bytes").arg(p.size());
        return QStringLiteral("boot: reply, status %1").arg(p.isEmpty() ? -1 : int(p[0]));
    }
    if (kind == FrameKind::Raw)
        return QStringLiteral("boot: raw, %1 bytes").arg(p.size());
    if (kind == FrameKind::Packet && p.size() >= 5)
        return QStringLiteral("boot: command %1 at %2")
            .arg(int(std::uint8_t(p[0])))
            .arg(hex(packetAddress(p), 6));
    // A read or write too short to hold a record falls through to the general wording below.
    if (const auto r = decodeRecord(p); r && (kind == FrameKind::Read || kind == FrameKind::Write))
        return QStringLiteral("boot: command %1, %2 bytes at %3")
            .arg(r->command)
            .arg(r->count)
            .arg(hex(r->address, 6));
    return QStringLiteral("boot: frame of kind %1").arg(frame->kind);
}

} // namespace emu
