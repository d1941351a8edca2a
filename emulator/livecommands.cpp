// The live values and the override of the emulated device: a forced set point moves the
// position output to it (the live block, and the raw position of firmware below 3.00) until
// it is cancelled; end-of-course detection keeps the state it was last given.

#include "app/protocol/protocol.h"
#include "emulator/device.h"

#include <algorithm>
#include <cmath>

namespace emu {

namespace {
constexpr int PositionOutput = 16; // live block: position output, per mille of 20 mA
constexpr int RawPosition = 2;     // memory of firmware below 3.00: raw position, i32
constexpr int Cancel = -1;
constexpr double RawPerMilliamp = 40.96; // with the factory measurement gain 1 and offset 0
} // namespace

QByteArray EmulatedDevice::liveValues() const {
    QByteArray block = live;
    if (forced.setPoint) {
        block[PositionOutput] = char(*forced.setPoint & 0xFF);
        block[PositionOutput + 1] = char((*forced.setPoint >> 8) & 0xFF);
    }
    return block;
}

void EmulatedDevice::forceSetPoint(int subCode, int low, int high) {
    // The relay outputs have sub-codes of their own (maintenancecommands.cpp).
    if (subCode != FORCAGE_CONSIGNE)
        return;
    const int value = std::int16_t(std::uint16_t(low | (high << 8)));
    if (value == Cancel) {
        if (forced.setPoint && unforcedPosition.size() == 4)
            mem.replace(RawPosition, 4, unforcedPosition);
        forced.setPoint.reset();
        return;
    }
    if (!forced.setPoint)
        unforcedPosition = mem.mid(RawPosition, 4);
    forced.setPoint = std::clamp(value, 0, 1000);
    const auto raw = std::uint32_t(std::lround(*forced.setPoint * 20 / 1000.0 * RawPerMilliamp));
    for (int i = 0; i < 4; ++i)
        mem[RawPosition + i] = char((raw >> (8 * i)) & 0xFF);
}

void EmulatedDevice::endOfCourseCommand(bool detect) {
    forced.endOfCourseDetection = detect;
}

Forcing EmulatedDevice::forcing() const {
    std::lock_guard lock(mutex);
    return forced;
}

} // namespace emu
