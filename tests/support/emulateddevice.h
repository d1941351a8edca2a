#pragma once
// The configuration of an emulated device, built by name. Unset, a device is a Tarvix-34
// (type 24) at firmware 3.11, id 7, serial 12345, answering, its bootloader taking 300 ms to
// restart (see emu::DeviceConfig). It converts to emu::DeviceConfig where one is asked for:
//
//     EmulatedBench bench({EmulatedDevice().id(8).type(6).firmware(2, 70)});
//
// The bootloader's rarer settings (a refusal, damaged replies) are set on the converted
// configuration by the test that needs them.

#include "emulator/emulator.h"

#include <array>
#include <cstdint>
#include <optional>

class EmulatedDevice {
public:
    EmulatedDevice& id(std::uint32_t value) {
        config.id = value;
        return *this;
    }
    EmulatedDevice& type(int value) {
        config.type = value;
        return *this;
    }
    // 3.11 is (3, 11); 2.7 is (2, 70).
    EmulatedDevice& firmware(int major, int minor) {
        config.major = major;
        config.minor = minor;
        return *this;
    }
    EmulatedDevice& serial(std::int32_t value) {
        config.serial = value;
        return *this;
    }
    // A device that answers nothing from the start.
    EmulatedDevice& silent(bool value = true) {
        config.silent = value;
        return *this;
    }
    // The bootloader's device ID word (the chip).
    EmulatedDevice& chip(std::uint16_t deviceId) {
        config.boot.deviceId = deviceId;
        return *this;
    }
    // From the bootload command to the bootloader, and back; 0 keeps a loader test fast.
    EmulatedDevice& restartMs(int value) {
        config.boot.restartMs = value;
        return *this;
    }
    // The unlock sequence of the bootload command; unset: read from the program folder's
    // parameter file when the device is made.
    EmulatedDevice& unlock(std::optional<std::array<std::uint8_t, 3>> sequence) {
        config.boot.unlock = sequence;
        return *this;
    }

    operator emu::DeviceConfig() const { return config; }

private:
    emu::DeviceConfig config;
};
