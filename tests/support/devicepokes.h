#pragma once
// Little-endian fields written straight into an emulated device's memory.

#include "emulator/emulator.h"

inline void poke16(emu::Device& d, int address, int value) {
    d.poke(address, std::uint8_t(value & 0xFF));
    d.poke(address + 1, std::uint8_t((value >> 8) & 0xFF));
}

inline void poke32(emu::Device& d, int address, std::int32_t value) {
    const auto u = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        d.poke(address + i, std::uint8_t(u >> (8 * i)));
}
