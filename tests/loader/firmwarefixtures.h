#pragma once
// The devices and the firmware the loader's run tests program, and what the program memory
// holds afterwards.

#include "tests/support/emulateddevice.h"
#include "tests/support/loaderfixtures.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>

// The device ID words of the shipped parameter file's chips.
constexpr std::uint16_t Pic18f67k22 = 1361 * 32 + 1;
constexpr std::uint16_t Pic18f6722 = 162 * 32 + 3;
// The program memory of PIC18F67K22 in the shipped parameter file, in erase blocks of 64.
constexpr int FirstAddress = 0x200;
constexpr int LastAddress = 0x1FFFF;
constexpr int EraseBlocks = (LastAddress - FirstAddress) / 64 + 1; // 2040

inline emu::DeviceConfig tarvix34() {
    return EmulatedDevice().id(7).type(24).firmware(3, 5).chip(Pic18f67k22).restartMs(0);
}

inline emu::DeviceConfig tarvix() {
    return EmulatedDevice().id(7).type(6).firmware(2, 75).chip(Pic18f6722).restartMs(0);
}

// Firmware with its GOTO at the reset vector (EF at 0x000201), a record over two lines, and
// configuration and EEPROM records that are not programmed into program memory.
inline const QList<int> resetVector = {0x10, 0xEF, 0x01, 0xF0, 0x00, 0x00, 0x12, 0x00,
                                       0x34, 0x0E, 0x6E, 0xF2, 0x00, 0x00, 0xFF, 0xD7};
inline QByteArray firmwareHex() {
    using namespace fixtures;
    return upper(0) + data(0x0200, resetVector) + data(0x1008, counting(16, 0x40)) + upper(0x30) +
           data(0x0002, {0x1F}) + upper(0xF0) + data(0x0000, {1, 2, 3}) + endRecord;
}
// What firmwareHex puts in program memory.
inline QMap<int, std::uint8_t> firmwareBytes() {
    QMap<int, std::uint8_t> bytes;
    for (int i = 0; i < 16; ++i) {
        bytes[0x200 + i] = std::uint8_t(resetVector[i]);
        bytes[0x1008 + i] = std::uint8_t(0x40 + i);
    }
    return bytes;
}
constexpr int FirmwareLines = 3; // 0x000200, 0x001000, 0x001010

// Where program memory from FirstAddress to LastAddress differs from bytes (0xFF elsewhere,
// the end marker in the last line); empty when it holds them.
inline QString programMemoryMismatch(const QByteArray& memory,
                                     const QMap<int, std::uint8_t>& bytes) {
    for (int a = FirstAddress; a <= LastAddress; ++a) {
        const std::uint8_t expected = bytes.contains(a) ? bytes[a] : a >= 0x1FFF0 ? 0x55 : 0xFF;
        if (std::uint8_t(memory[a]) != expected)
            return QString("program memory at %1 holds %2, not %3")
                .arg(a, 6, 16, QChar('0'))
                .arg(std::uint8_t(memory[a]), 2, 16, QChar('0'))
                .arg(expected, 2, 16, QChar('0'));
    }
    return QString();
}
