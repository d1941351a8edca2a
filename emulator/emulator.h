#pragma once
// The emulated actuator: one or more devices served in a device folder over the same
// transport as a real device. Used in-process by the tests and by the tarvix-emulator
// program. The server runs on a thread of its own; every accessor is thread-safe.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace emu {

// The device's bootloader and its PIC18-style memory. Addresses are byte addresses: program
// memory from 0, user ID at 0x200000, configuration bytes at 0x300000, the device ID word at
// 0x3FFFFE (low byte first), the EEPROM reached by its own write command (reads at
// 0xF00000). The running firmware starts the bootloader when it receives the bootload
// command with the unlock sequence; the bootloader hands back to the firmware when the link
// closes after a run-mode byte other than 0xFF was written and firmware is present (0xEF at
// 0x000201, the GOTO at the reset vector of the application).
// How the reply to a bootloader frame is damaged: its checksum fails, or it is cut short
// (to half its length, its head kept, so that the link knows whose reply it was).
enum class ReplyDamage { BadChecksum, CutShort };
struct DamagedReplies {
    int from = 0;  // the first frame whose reply is damaged: 0 is the first frame received
    int count = 1; // how many frames' replies from there; -1: every one
    ReplyDamage how = ReplyDamage::BadChecksum;
};

struct BootloaderConfig {
    // The device ID word; unset: the chip of the device's type (chipIdForType).
    std::optional<std::uint16_t> deviceId;
    int programSize = 0x20000;
    int eraseBlock = 64;
    int eepromSize = 0x8000;
    bool runModeAtTop = false; // the run-mode byte at 0x7FFF (old devices) instead of 0xFF
    int restartMs = 300;       // from the bootload command to the bootloader, and back
    int commandValue = 23;     // first byte of the bootload command
    // Unlock sequence (bytes 1-3 of the bootload command); unset: read from Programmer.INI in
    // the program folder when the device is made.
    std::optional<std::array<std::uint8_t, 3>> unlock;
    // Refusal: the firmware answers the bootload command with its version, product code
    // (the device type) and the loader version it requires, and stays.
    bool refuse = false;
    int requiredLoaderMajor = 2;
    int requiredLoaderMinor = 5;
    int refusalBytes = 7; // fewer: a reply cut short
    // Whether erasedBlocks() keeps its record (DeviceConfig::keepRecords).
    bool recordErases = true;
    // Replies to aim a fault at: frames are counted as the bootloader side receives them,
    // raw bootload commands included, from the device's start.
    std::optional<DamagedReplies> damage;
};

// The device ID words of the chips the emulated devices carry: a Tarvix-34 (type 24) a
// PIC18F67K22, every other type a PIC18F6722, as the device sections of the shipped
// Programmer.INI expect them ([TARVIX34] and [TARVIX]).
constexpr std::uint16_t Pic18f67k22Id = 1361 * 32 + 1; // device code 1361, revision 1
constexpr std::uint16_t Pic18f6722Id = 162 * 32 + 1;   // device code 162, revision 1
std::uint16_t chipIdForType(int type);

struct DeviceConfig {
    std::uint32_t id = 7; // unique id, the node's name
    int type = 24;        // device type code (24: Tarvix-34)
    int major = 3;        // firmware version major.minor, e.g. 3.11
    int minor = 11;       // hundredths: 3.11 -> 11, 2.70 (or 2.7) -> 70
    std::int32_t serial = 12345;
    // Faults the device starts with (see Device).
    bool silent = false;
    int corruptReplies = 0;
    int shortReply = -1; // the first reply cut to this many bytes; -1: none
    // After this many requests, the next reply is preceded by the previous reply sent again
    // (a late reply) or by a packet the device sends unprompted; -1: never.
    int lateReplyAfter = -1;
    int unpromptedAfter = -1;
    // Whether the device keeps every packet it got and sent (requests(), replies()) and every
    // block its bootloader erased, for the tests that read them. A long-running device
    // (the tarvix-emulator program, whose --log is the record) keeps none, so that it does
    // not grow with every exchange.
    bool keepRecords = true;
    BootloaderConfig boot;

    int versionNumber() const { return major * 100 + minor; }
};

// Parses "id=7,type=24,version=3.11,serial=12345" (any subset, any order; the others keep
// their defaults). Fault keys: "silent" (or silent=1), "corrupt=K", "short=N", and "late=N"
// or "unprompted=N". Bootloader keys: "chipid=N" (device ID word; default: the chip of the
// type), "restart=MS", "oldmode", "refuse" or "refuse=M.m" (the loader version required).
// nullopt and an error text naming the bad part otherwise (late and unprompted together
// are refused).
std::optional<DeviceConfig> parseDeviceArgument(const QString& text, QString* error = nullptr);

// The unlock sequence of the bootload command that the loader's parameter file
// (Programmer.INI in the program folder) holds; nullopt when it has none.
std::optional<std::array<std::uint8_t, 3>> sharedUnlockSequence();

// The memory a new device starts with: 1025 bytes laid out as the device memory map, with
// plausible values in every field (version record, serial number, set range, counters,
// temperatures, times, stamps, calibration coefficients, diagnostic counters, bootloader
// version). Change the emulated factory state here.
QByteArray defaultMemoryImage(const DeviceConfig& config);
// The 28 bytes of the live-values block a new device answers with.
QByteArray defaultLiveBlock(const DeviceConfig& config);

// The bootloader side of a device, for tests and tools to look at and to make fail.
class Bootloader {
public:
    enum class Mode { Firmware, Restarting, Bootloader };
    virtual ~Bootloader() = default;
    virtual Mode mode() const = 0;

    virtual QByteArray programMemory() const = 0;
    virtual QByteArray configBytes() const = 0; // from 0x300000
    virtual QByteArray eeprom() const = 0;
    // The first address of each erase block erased, in the order of the erase commands.
    virtual QList<std::uint32_t> erasedBlocks() const = 0;
    virtual void setProgramMemory(std::uint32_t address, const QByteArray& bytes) = 0;

    // Faults: answer command number `command` with a failure status, the next `times` times
    // (-1: always); answer `packets` more bootloader packets, then none.
    virtual void failCommand(int command, int times = -1) = 0;
    virtual void goSilentAfter(int packets) = 0;
};

// What the device has been told to force: the set point that overrides the command signal
// (per mille of 20 mA; none when cancelled), and whether it detects the ends of the valve's
// course.
struct Forcing {
    std::optional<int> setPoint;
    bool endOfCourseDetection = true;
};

class Device {
public:
    virtual ~Device() = default;
    virtual DeviceConfig config() const = 0;

    // Device memory: 1025 bytes, internal 0-255, external area from 512.
    virtual std::uint8_t peek(int address) const = 0;
    virtual void poke(int address, std::uint8_t value) = 0;
    virtual QByteArray memory() const = 0;
    // The 28 data bytes of the live-values reply. While a set point is forced, the position
    // output follows it instead of the command signal.
    virtual void setLiveBlock(const QByteArray& block) = 0;
    virtual Forcing forcing() const = 0;

    // Faults: stay silent (requests are recorded but neither acted on nor answered); damage
    // the CRC of the next k replies; cut the next reply to n bytes (with keepCrc, its last two
    // bytes are the CRC of the bytes before them, so the short reply still checks); answer
    // every request ms late.
    virtual void setSilent(bool silent) = 0;
    // Answers the next `requests` requests, then stays silent, as a device unplugged half
    // way through a sequence; a negative count cancels it. setSilent(false) wakes it.
    virtual void silentAfter(int requests) = 0;
    virtual void corruptNextReplies(int k) = 0;
    virtual void shortenNextReply(int bytes, bool keepCrc = false) = 0;
    // Answers the next `requests` requests as usual, then fails the `times` replies after
    // them: Silent falls silent from there on (times does not count), BadCrc damages each
    // reply's CRC, Short cuts each reply to half its length (shorter where the missing bytes
    // taken as 0 would make it check), Late sends the device's previous reply again just
    // before each reply (as a device that stalled and resumed sends a reply the link has given
    // up on), Unprompted sends unpromptedPacket() just before each reply. Aims a fault at one
    // exchange of a sequence: three failed replies make the link give that exchange up, one
    // is hidden by its retry.
    enum class Fault { Silent, BadCrc, Short, Late, Unprompted };
    // A status packet a device sends of its own accord: its CRC holds, it answers no request.
    static QByteArray unpromptedPacket();
    virtual void faultAfter(int requests, Fault fault, int times = 3) = 0;
    virtual void setReplyDelay(int milliseconds) = 0;

    // Maintenance commands: the test state of relay output 0 or 1 (switched by the forcing
    // request, off at power-up), and how many autotests the device has run.
    virtual bool relayTestOn(int output) const = 0;
    virtual int autotestsRun() const = 0;

    // Every packet received and every reply sent, in order (raw bytes); empty when the
    // device keeps no records.
    virtual QList<QByteArray> requests() const = 0;
    virtual QList<QByteArray> replies() const = 0;
    virtual void clearRequests() = 0; // forgets both lists

    virtual Bootloader& bootloader() = 0;
};

class Emulator {
public:
    // Serves devices as nodes in folder (created when missing). logFile: one line per
    // packet, "in" (to the device) or "out" (from it), the device id and the bytes in hex.
    // Throws std::runtime_error when the folder or the log cannot be made.
    explicit Emulator(const QString& folder, const QString& logFile = QString());
    ~Emulator(); // removes its nodes
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Throws std::runtime_error when the node cannot be made (the id is served already, by
    // this emulator or a running one, or the folder refuses it).
    Device& addDevice(const DeviceConfig& config);
    void removeDevice(std::uint32_t id);
    Device* device(std::uint32_t id);
    QString folder() const;
    // Connections currently open on a device's node.
    int connectionCount(std::uint32_t id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace emu
