// What the emulated device does on the maintenance commands: the relay output tests and the
// autotest. Counter resets are plain memory writes, and the request that makes the device
// take its counters again answers in device.cpp.

#include "app/protocol/protocol.h"
#include "emulator/device.h"

namespace emu {

void EmulatedDevice::testRelay(int output, int state) {
    // Sub-codes 0 and 1 are the two relay outputs; the set point has its own sub-code.
    if (output != FORCAGE_SORTIE1 && output != FORCAGE_SORTIE2)
        return;
    relayTests[std::size_t(output)] = state != 0;
}

void EmulatedDevice::runAutotest() {
    ++autotests;
}

bool EmulatedDevice::relayTestOn(int output) const {
    std::lock_guard lock(mutex);
    return output >= 0 && output < int(relayTests.size()) && relayTests[std::size_t(output)];
}

int EmulatedDevice::autotestsRun() const {
    std::lock_guard lock(mutex);
    return autotests;
}

} // namespace emu
