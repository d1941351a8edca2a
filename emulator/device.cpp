/*
 * Plays a device in memory: each received packet is turned into the packets to send back, with
 * planned faults applied on the way. receive() records the packet, settles whether the device is
 * silent, gets a reply from the bootloader logic or from answer(), then damages it or puts another
 * packet before it. deliver() sends a reply and records it. One mutex guards the memory image,
 * fault counters, records and bootloader state; the private helpers run with it held, so they must
 * not call the methods that lock it. Loading new firmware changes the version, which decides the
 * requests answer() understands.
 */
#include "emulator/device.h"

#include "app/protocol/protocol.h"
#include "platform/bootlink/bootframe.h"

namespace emu {

namespace {

BootloaderConfig bootConfigOf(const DeviceConfig& config) {
    // keepRecords can only switch the erase record off: a boot config with recordErases false
    // keeps it false.
    BootloaderConfig boot = config.boot;
    boot.recordErases = boot.recordErases && config.keepRecords;
    return boot;
}

constexpr int FirstCrcProtocol = 270; // firmware below this knows only the old probe
constexpr int ExternalArea = 512;
constexpr int CrcErrorCounter = ExternalArea + 4; // processor counter 1, "CRC errors"

const std::uint8_t* raw(const QByteArray& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

} // namespace

EmulatedDevice::EmulatedDevice(const DeviceConfig& config)
    : cfg(config), mem(defaultMemoryImage(config)), live(defaultLiveBlock(config)),
      silent(config.silent), corrupt(config.corruptReplies), shortBytes(config.shortReply),
      boot(bootConfigOf(config)) {
    // A start-up fault hits one reply. With lateReplyAfter 3, three requests are answered as usual
    // and the fourth gets the previous reply first. Late wins if both are set, as there is one
    // aimed fault to hold them.
    if (config.lateReplyAfter >= 0 || config.unpromptedAfter >= 0) {
        const bool late = config.lateReplyAfter >= 0;
        aimedFault = late ? Fault::Late : Fault::Unprompted;
        aimedSkip = late ? config.lateReplyAfter : config.unpromptedAfter;
        aimedTimes = 1;
    }
}

QByteArray Device::unpromptedPacket() {
    QByteArray packet = QByteArray::fromHex("0099");
    protocol::appendCrc(packet);
    return packet;
}

DeviceConfig EmulatedDevice::config() const {
    std::lock_guard lock(mutex);
    return cfg;
}

// Addresses outside the image read as 0, so block reads may run past the end. Takes no lock: the
// callers hold the mutex, which is not recursive.
std::uint8_t EmulatedDevice::byteAt(int address) const {
    return address >= 0 && address < mem.size() ? std::uint8_t(mem[address]) : 0;
}

QList<QByteArray> EmulatedDevice::receive(const QByteArray& packet, int* delayMs) {
    std::lock_guard lock(mutex);
    if (cfg.keepRecords)
        received.append(packet);
    if (delayMs)
        *delayMs = delay;
    // The countdown is tested before it is lowered: with 2 left, two packets pass and the third
    // finds 0 and silences the device. Going back to -1 lets setSilent(false) wake it without
    // silencing it again at once.
    if (answersLeft == 0) {
        silent = true;
        answersLeft = -1;
    } else if (answersLeft > 0) {
        --answersLeft;
    }
    if (silent)
        return {};
    bool aimed = false;
    // Counted for each packet that arrives while the device is not silent, whether or not a reply
    // comes of it.
    if (aimedTimes > 0) {
        if (aimedSkip > 0) {
            --aimedSkip;
        } else {
            aimed = true;
            --aimedTimes;
        }
    }
    // Bootloader frames go to the firmware's bootload command or to the bootloader; the
    // protocol is answered only while the firmware runs.
    const auto now = BootloaderLogic::Clock::now();
    std::optional<QByteArray> reply;
    if (bootlink::isBootFrame(packet))
        reply = boot.receive(packet, {cfg.type, cfg.major, cfg.minor}, now);
    else if (boot.mode(now) == Mode::Firmware)
        reply = answer(packet);
    if (!reply)
        return {};
    // Waits for the first real reply, then resets itself. Keeping 6 bytes with shortKeepsCrc
    // leaves 4 bytes of the reply plus 2 of new CRC; below 2 bytes there is no room for a CRC, so
    // the reply is just cut.
    if (shortBytes >= 0) {
        const int keep = std::min<int>(shortBytes, int(reply->size()));
        if (shortKeepsCrc && keep >= 2) {
            reply->truncate(keep - 2);
            protocol::appendCrc(*reply);
        } else {
            reply->truncate(keep);
        }
        shortBytes = -1;
    }
    if (aimed && aimedFault == Fault::Short) {
        // Cut to half, or shorter where the missing bytes, taken as 0 by the reader, would
        // make a reply that checks: a short reply aimed at an exchange must fail it.
        const qsizetype full = reply->size();
        reply->truncate(full / 2);
        while (!reply->isEmpty() &&
               CalculCrc(raw(reply->leftJustified(full, '\0')), int(full)) == 0)
            reply->chop(1);
    }
    if (aimed && aimedFault == Fault::BadCrc && !reply->isEmpty())
        (*reply)[reply->size() - 1] = char(reply->back() ^ 0x5A);
    if (corrupt > 0 && !reply->isEmpty()) {
        (*reply)[reply->size() - 1] = char(reply->back() ^ 0x5A);
        --corrupt;
    }
    QList<QByteArray> packets;
    // There is no earlier reply before the first exchange, so a Late fault aimed there adds
    // nothing.
    if (aimed && aimedFault == Fault::Late && !previousReply.isEmpty())
        packets.append(previousReply);
    if (aimed && aimedFault == Fault::Unprompted)
        packets.append(unpromptedPacket());
    packets.append(*reply);
    previousReply = *reply;
    return packets;
}

// transmit runs with the mutex held, so it must not call a method of this device that locks, or
// the thread would block itself.
void EmulatedDevice::deliver(const QByteArray& reply, const std::function<void()>& transmit) {
    std::lock_guard lock(mutex);
    transmit();
    if (cfg.keepRecords)
        sent.append(reply);
}

void EmulatedDevice::connectionClosed() {
    std::lock_guard lock(mutex);
    const auto version = boot.connectionClosed(BootloaderLogic::Clock::now());
    // The new firmware reports the version the loader gave in its bootload command (none
    // given: 0.00, and the version stays).
    if (!version || (version->major == 0 && version->minor == 0))
        return;
    // cfg picks the protocol in answer() while the memory record supplies the version bytes of the
    // reply, so both must change together.
    cfg.major = version->major;
    cfg.minor = version->minor;
    writeVersionRecord(mem, cfg.type, cfg.major, cfg.minor);
}

std::optional<QByteArray> EmulatedDevice::answer(const QByteArray& packet) {
    const auto at = [&](int i) { return i < packet.size() ? int(std::uint8_t(packet[i])) : 0; };

    // The version record as the version request sends it: major, type, units, tens.
    const QByteArray version = QByteArray(1, char(REQ_VERSION)) + char(byteAt(33)) +
                               char(byteAt(32)) + char(byteAt(35)) + char(byteAt(34));

    if (cfg.versionNumber() < FirstCrcProtocol) {
        // Old firmware: only the version probe, answered without CRC.
        if (packet.size() == protocol::OldProbeLength && at(0) == REQ_VERSION)
            return version;
        return std::nullopt;
    }
    if (packet.size() != protocol::RequestLength)
        return std::nullopt;
    // The CRC taken over the request with its own CRC bytes comes to 0 when nothing was damaged.
    if (CalculCrc(raw(packet), protocol::RequestLength) != 0) {
        // The device counts the damaged request and does not answer it.
        std::uint32_t count = 0;
        // Low byte first: bytes 2C 01 00 00 are 300 and go back as 2D 01 00 00. After the largest
        // 32-bit value the count starts again at 0.
        for (int i = 3; i >= 0; --i)
            count = (count << 8) | byteAt(CrcErrorCounter + i);
        ++count;
        for (int i = 0; i < 4; ++i)
            mem[CrcErrorCounter + i] = char((count >> (8 * i)) & 0xFF);
        return std::nullopt;
    }

    motorMoves();
    const int code = at(0);
    QByteArray reply(1, char(code));
    switch (code) {
    case REQ_LIT_EEPROM:
        reply.append(char(byteAt(at(1))));
        break;
    case REQ_ECRIT_EEPROM:
        mem[at(1)] = char(at(2));
        reply.append(char(byteAt(at(1))));
        break;
    case REQ_LIT_BLOC: {
        // Low byte first: 00 then 02 gives 512, the start of the external area.
        const int address = at(1) | (at(2) << 8);
        for (int i = 0; i < at(3); ++i)
            reply.append(char(byteAt(address + i)));
        break;
    }
    case REQ_ZONE_EXTERNE: {
        const int address = ExternalArea + at(2);
        // Must come before the plain read, which has the same sub-code and would take this request
        // too.
        if (at(1) == EXT_LECTURE && at(2) == 0 && at(3) == 0 && at(4) == 1) {
            reply.append(char(1)); // counters taken again
        } else if (at(1) == EXT_LECTURE) {
            for (int i = 0; i < 15; ++i)
                reply.append(char(byteAt(address + i)));
        } else if (at(1) == EXT_ECRITURE) {
            mem[address] = char(at(3));
            reply.append(char(byteAt(address)));
        } else {
            reply.append(char(at(1)));
        }
        break;
    }
    case REQ_VERSION:
        reply = version;
        break;
    case REQ_TEMPS_REEL:
        reply.append(liveValues());
        break;
    case REQ_MODE_ETALONNAGE:
        reply = calibrationMode(packet);
        break;
    case REQ_POINT_HAUT:
    case REQ_POINT_BAS:
        reply = calibrationPoint(packet);
        break;
    case REQ_MOTEUR:
        reply = calibrationMotor(packet);
        break;
    case REQ_TOURS_POINTS:
        reply = calibrationTurns(packet);
        break;
    case REQ_AUTOTEST:
        runAutotest();
        break;
    case REQ_ETALONNAGE:
        outputCalibrationCommand(mem, live, packet, cfg.versionNumber());
        if (at(1) == ETA_FIN_DE_COURSE)
            endOfCourseCommand(at(2) != 0);
        // nullopt means the sub-code is not one for input calibration; the reply is then the first
        // 8 bytes of the request.
        reply = inputCalibration(packet).value_or(packet.left(8));
        break;
    case REQ_FORCAGE:
        testRelay(at(1), at(2));
        forceSetPoint(at(1), at(2), at(3));
        reply = packet.left(3);
        break;
    default:
        return std::nullopt; // unknown requests go unanswered
    }
    protocol::appendCrc(reply);
    return reply;
}

std::uint8_t EmulatedDevice::peek(int address) const {
    std::lock_guard lock(mutex);
    return byteAt(address);
}

// Addresses outside the image are ignored. Poking the version record changes the version reported,
// not the protocol spoken, which follows cfg.
void EmulatedDevice::poke(int address, std::uint8_t value) {
    std::lock_guard lock(mutex);
    if (address >= 0 && address < mem.size())
        mem[address] = char(value);
}

QByteArray EmulatedDevice::memory() const {
    std::lock_guard lock(mutex);
    return mem;
}

void EmulatedDevice::setLiveBlock(const QByteArray& block) {
    std::lock_guard lock(mutex);
    live = block.left(28).leftJustified(28, '\0');
}

void EmulatedDevice::setSilent(bool value) {
    std::lock_guard lock(mutex);
    silent = value;
}

void EmulatedDevice::silentAfter(int requests) {
    std::lock_guard lock(mutex);
    answersLeft = std::max(-1, requests);
}

void EmulatedDevice::corruptNextReplies(int k) {
    std::lock_guard lock(mutex);
    corrupt = std::max(0, k);
}

void EmulatedDevice::shortenNextReply(int bytes, bool keepCrc) {
    std::lock_guard lock(mutex);
    shortBytes = bytes < 0 ? -1 : bytes;
    shortKeepsCrc = keepCrc;
}

void EmulatedDevice::faultAfter(int requests, Fault fault, int times) {
    std::lock_guard lock(mutex);
    // Silent uses the countdown of silentAfter(), so a fault of another kind that is already aimed
    // stays in place.
    if (fault == Fault::Silent) {
        answersLeft = std::max(-1, requests);
        return;
    }
    aimedFault = fault;
    aimedSkip = std::max(0, requests);
    aimedTimes = std::max(0, times);
}

// Only stored here; receive() hands it to the caller, which has to do the waiting.
void EmulatedDevice::setReplyDelay(int milliseconds) {
    std::lock_guard lock(mutex);
    delay = std::max(0, milliseconds);
}

QList<QByteArray> EmulatedDevice::requests() const {
    // Must run before the lock is taken: the server thread needs the same mutex in receive() to
    // record what it is being waited for.
    if (waitForServer)
        waitForServer();
    std::lock_guard lock(mutex);
    return received;
}

QList<QByteArray> EmulatedDevice::replies() const {
    std::lock_guard lock(mutex);
    return sent;
}

// previousReply is left alone, so a Late fault still has a packet to repeat.
void EmulatedDevice::clearRequests() {
    std::lock_guard lock(mutex);
    received.clear();
    sent.clear();
}

Bootloader::Mode EmulatedDevice::mode() const {
    std::lock_guard lock(mutex);
    return boot.mode(BootloaderLogic::Clock::now());
}

QByteArray EmulatedDevice::programMemory() const {
    std::lock_guard lock(mutex);
    return boot.programMemory();
}

QByteArray EmulatedDevice::configBytes() const {
    std::lock_guard lock(mutex);
    return boot.configBytes();
}

QByteArray EmulatedDevice::eeprom() const {
    std::lock_guard lock(mutex);
    return boot.eeprom();
}

QList<std::uint32_t> EmulatedDevice::erasedBlocks() const {
    std::lock_guard lock(mutex);
    return boot.erasedBlocks();
}

void EmulatedDevice::setProgramMemory(std::uint32_t address, const QByteArray& bytes) {
    std::lock_guard lock(mutex);
    boot.setProgramMemory(address, bytes);
}

void EmulatedDevice::failCommand(int command, int times) {
    std::lock_guard lock(mutex);
    boot.failCommand(command, times);
}

// Counts bootloader packets only, apart from the countdown of silentAfter(), which counts every
// packet.
void EmulatedDevice::goSilentAfter(int packets) {
    std::lock_guard lock(mutex);
    boot.goSilentAfter(packets);
}

} // namespace emu
