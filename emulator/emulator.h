#pragma once
// The emulated actuator: one or more devices served in a device folder over the same
// transport as a real device. Used in-process by the tests and by the tarvix-emulator
// program. The server runs on a thread of its own; every accessor is thread-safe.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace emu {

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

    int versionNumber() const { return major * 100 + minor; }
};

// Parses "id=7,type=24,version=3.11,serial=12345" (any subset, any order; the others keep
// their defaults). Fault keys: "silent" (or silent=1), "corrupt=K", "short=N". nullopt and
// an error text naming the bad part otherwise.
std::optional<DeviceConfig> parseDeviceArgument(const QString& text, QString* error = nullptr);

// The memory a new device starts with: 1025 bytes laid out as the device memory map, with
// plausible values in every field (version record, serial number, set range, counters,
// temperatures, times, stamps, calibration coefficients, diagnostic counters, bootloader
// version). Change the emulated factory state here.
QByteArray defaultMemoryImage(const DeviceConfig& config);
// The 28 bytes of the live-values block a new device answers with.
QByteArray defaultLiveBlock(const DeviceConfig& config);

class Device {
public:
    virtual ~Device() = default;
    virtual DeviceConfig config() const = 0;

    // Device memory: 1025 bytes, internal 0-255, external area from 512.
    virtual std::uint8_t peek(int address) const = 0;
    virtual void poke(int address, std::uint8_t value) = 0;
    virtual QByteArray memory() const = 0;
    // The 28 data bytes of the live-values reply.
    virtual void setLiveBlock(const QByteArray& block) = 0;

    // Faults: stay silent (requests are recorded but neither acted on nor answered); damage
    // the CRC of the next k replies; cut the next reply to n bytes (with keepCrc, its last two
    // bytes are the CRC of the bytes before them, so the short reply still checks); answer
    // every request ms late.
    virtual void setSilent(bool silent) = 0;
    virtual void corruptNextReplies(int k) = 0;
    virtual void shortenNextReply(int bytes, bool keepCrc = false) = 0;
    virtual void setReplyDelay(int milliseconds) = 0;

    // Every packet received and every reply sent, in order (raw bytes).
    virtual QList<QByteArray> requests() const = 0;
    virtual QList<QByteArray> replies() const = 0;
    virtual void clearRequests() = 0; // forgets both lists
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
