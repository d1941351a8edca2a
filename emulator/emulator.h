#pragma once
// The emulated actuator: one or more devices served in a device folder over the same
// transport as a real device. Used in-process by the tests and by the tarvix-emulator
// program. The server runs on a thread of its own; every accessor is thread-safe.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace emu {

struct DeviceConfig {
    std::uint32_t id = 7;      // unique id, the node's name
    int type = 24;             // device type code (24: Tarvix-34)
    int major = 3;             // firmware version major.minor, e.g. 3.11
    int minor = 11;
    std::int32_t serial = 12345;
};

// Parses "id=7,type=24,version=3.11,serial=12345" (any subset, any order); nullopt and an
// error text naming the bad part otherwise.
std::optional<DeviceConfig> parseDeviceArgument(const QString& text, QString* error = nullptr);

class Device {
public:
    virtual ~Device() = default;
    virtual DeviceConfig config() const = 0;

    // Device memory: 1025 bytes, internal 0-255, external area from 512.
    virtual std::uint8_t peek(int address) const = 0;
    virtual void poke(int address, std::uint8_t value) = 0;
    virtual QByteArray memory() const = 0;

    // Faults: stay silent; corrupt the CRC of the next k replies; cut the next reply to n bytes
    // (its own CRC still computed over the bytes sent when keepCrc is set).
    virtual void setSilent(bool silent) = 0;
    virtual void corruptNextReplies(int k) = 0;
    virtual void shortenNextReply(int bytes, bool keepCrc = false) = 0;

    // Every request received, in order (the raw packets).
    virtual QList<QByteArray> requests() const = 0;
    virtual void clearRequests() = 0;
};

class Emulator {
public:
    // Serves devices as nodes in folder (created when missing). logFile: one line per packet.
    explicit Emulator(const QString& folder, const QString& logFile = QString());
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    Device& addDevice(const DeviceConfig& config);
    void removeDevice(std::uint32_t id);
    Device* device(std::uint32_t id);
    QString folder() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace emu
