// The output calibration requests as the device acts on them: it drives its 4-20 mA output
// to an end value, or stores the output correction it is sent (coefficients 4 and 5).

#include "emulator/device.h"

#include "app/protocol/protocol.h"

namespace emu {

namespace {
constexpr int OutputSlope = 118;  // device float
constexpr int OutputOffset = 122; // i16, mA x 1000
constexpr int LiveOutput = 16;    // live block: the output in per mille of 20 mA
constexpr int FirstIeeeFirmware = 160;

void putI16(QByteArray& bytes, int at, int value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}
} // namespace

void outputCalibrationCommand(QByteArray& memory, QByteArray& live, const QByteArray& packet,
                              int versionNumber) {
    const auto at = [&](int i) { return i < packet.size() ? int(std::uint8_t(packet[i])) : 0; };
    switch (at(1)) {
    case ETA_SORTIE_4MA:
        putI16(live, LiveOutput, 200);
        break;
    case ETA_SORTIE_20MA:
        putI16(live, LiveOutput, 1000);
        break;
    case ETA_ECRIT_SORTIE: {
        // The slope arrives as an IEEE single; older firmware keeps its floats in the
        // microcontroller's layout (exponent in the top byte, sign at bit 7 of the byte below).
        int b2 = at(4), b3 = at(5);
        if (versionNumber < FirstIeeeFirmware) {
            const int exponent = ((b3 << 1) | (b2 >> 7)) & 0xFF;
            b2 = (b3 & 0x80) | (b2 & 0x7F);
            b3 = exponent;
        }
        memory[OutputSlope] = char(at(2));
        memory[OutputSlope + 1] = char(at(3));
        memory[OutputSlope + 2] = char(b2);
        memory[OutputSlope + 3] = char(b3);
        memory[OutputOffset] = char(at(6));
        memory[OutputOffset + 1] = char(at(7));
        break;
    }
    default:
        break;
    }
}

} // namespace emu
