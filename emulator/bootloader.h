#pragma once
// The bootloader of an emulated device, and the running firmware's answer to the bootload
// command: a PIC18-style memory (program memory erased by blocks and programmed by writes
// that only clear bits, configuration bytes, user ID, EEPROM, device ID word) served over
// the frames of platform/bootlink/bootframe.h. Not thread-safe: the device calls it under
// its own lock.

#include "emulator/emulator.h"

#include <chrono>
#include <map>

namespace emu {

class BootloaderLogic {
public:
    using Clock = std::chrono::steady_clock;
    using Mode = Bootloader::Mode;

    // What the running firmware reports of itself in a refusal.
    struct Firmware {
        int type = 0;
        int major = 0;
        int minor = 0;
    };
    struct Version {
        int major = 0;
        int minor = 0;
    };

    static constexpr std::uint32_t UserIdAddress = 0x200000;
    static constexpr int UserIdSize = 8;
    static constexpr std::uint32_t ConfigAddress = 0x300000;
    static constexpr int ConfigSize = 14;
    static constexpr std::uint32_t DeviceIdAddress = 0x3FFFFE;
    static constexpr std::uint32_t EepromReadAddress = 0xF00000;
    static constexpr std::uint32_t FirmwareCheckAddress = 0x000201;
    static constexpr std::uint8_t FirmwarePresent = 0xEF; // GOTO at the application's reset
    static constexpr std::uint8_t Acknowledge = 0x06;     // the firmware's "bootloader starts"

    explicit BootloaderLogic(const BootloaderConfig& config);

    // The mode now; a restart that is due ends here.
    Mode mode(Clock::time_point now);
    // The reply to a bootloader frame (nullopt: none) from the firmware or the bootloader,
    // whichever runs.
    std::optional<QByteArray> receive(const QByteArray& packet, const Firmware& firmware,
                                      Clock::time_point now);
    // A connection to the device has closed. When the bootloader hands back to the firmware
    // and new firmware was written, the version the new firmware reports.
    std::optional<Version> connectionClosed(Clock::time_point now);

    QByteArray programMemory() const { return program; }
    QByteArray configBytes() const { return config; }
    QByteArray eeprom() const { return eepromBytes; }
    QList<std::uint32_t> erasedBlocks() const { return erased; }
    void setProgramMemory(std::uint32_t address, const QByteArray& bytes);
    void failCommand(int command, int times);
    void goSilentAfter(int packets);

    // A bootloader frame in words, for the packet log ("erase 000200"); empty for others.
    static QString describe(const QByteArray& packet);

private:
    std::optional<QByteArray> bootloadCommand(const QByteArray& command, const Firmware& firmware,
                                              Clock::time_point now);
    QByteArray serve(std::uint8_t kind, const QByteArray& payload);
    std::uint8_t servePacket(QByteArray& packet);
    std::uint8_t serveRead(const QByteArray& payload, QByteArray& data);
    std::uint8_t serveWrite(const QByteArray& payload);
    std::optional<std::uint8_t> readByte(std::uint32_t address) const;
    bool failing(int command);
    int runModeAddress() const;
    void restart(Mode into, Clock::time_point now);
    // The reply to frame number `frame`, damaged when the configuration aims a fault at it.
    QByteArray damaged(QByteArray reply, int frame) const;

    const BootloaderConfig cfg;
    std::array<std::uint8_t, 3> unlock{};
    bool hasUnlock = false;
    Mode current = Mode::Firmware;
    Mode after = Mode::Firmware;
    Clock::time_point restartAt;
    QByteArray program;
    QByteArray config;
    QByteArray userId;
    QByteArray eepromBytes;
    QList<std::uint32_t> erased;
    std::optional<Version> offered; // bytes 4 and 5 of the accepted bootload command
    bool written = false;           // program memory written since the bootloader started
    std::map<int, int> failures;    // command -> failures left (-1: always)
    int answersLeft = -1;           // -1: no limit
    std::uint16_t deviceId = 0;     // the device ID word, by the type of the running firmware
    int framesReceived = 0;         // bootloader frames so far, raw bootload commands included
};

} // namespace emu
