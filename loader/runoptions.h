#pragma once
// What a loader run does, as the option line and the parameter file set it up. The load
// step fills it; the programming run reads it.

#include "loader/parameters/parameterfile.h"

#include <QString>
#include <cstdint>

namespace loader {

// The four region files, plain names in the program folder, from [PIC18FBOOT].
struct RegionFileNames {
    QString progmem;
    QString eedata;
    QString userid;
    QString config;
};

// The bootload command is built in a buffer of this many bytes.
constexpr int BootloadBufferSize = 51;
// The command length used without a device when the line gives none.
constexpr int DefaultCommandLength = 9;
// The first command byte used without a device.
constexpr int IdOnlyCommandValue = 23;

struct RunOptions {
    bool OldMode = false;    // run-mode byte at the top of the EEPROM (0x7FFF) instead of 0xFF
    bool TryBoth = false;    // run-mode byte written at both addresses
    std::int64_t UsbID = -1; // the device's unique id (0..4294967295); -1 = not given
    QString DeviceKey;       // device section name, upper-cased
    QString TargetList;      // chip names accepted for the device (TARGET)
    QString HexFileName;     // HEX file to program, its case kept; empty = ask for it
    bool NoProgram = false;
    bool IdOnly = false;
    bool BootLoop = false;
    bool SpyMode = false;
    std::uint8_t ProductCode = 0;                      // byte 6 of the bootload command
    std::uint8_t VersionHigh = 0;                      // byte 4
    std::uint8_t VersionLow = 0;                       // byte 5
    std::uint8_t CommandLength = DefaultCommandLength; // bootload-command bytes sent, <= 51
    std::int16_t CommandValue = 0;                     // first byte of the bootload command, 0..255
    QString ConfigText;      // CONFIG of the device section; it has no effect
    UnlockSequence Unlock{}; // bytes 1-3 of the bootload command
    RegionFileNames RegionFiles;
};

} // namespace loader
