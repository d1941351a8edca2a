// Fuzzes the device floats in both layouts, four input bytes at a time (address order): no
// crash; the two layout conversions undo each other; an IEEE single reads back bit for bit;
// a float in the Microchip layout (exponent byte, then the sign above the mantissa) reads as
// the value that layout gives it, for every exponent an IEEE single can hold; and a float the
// program sends in IEEE form and a device of firmware below 1.60 keeps in its own layout
// reads back as the same float.

#include "app/decoders/devicefloat.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The value of a Microchip 32-bit float: b3 the biased exponent (0 is zero), b2 bit 7 the
// sign, the 23 bits below the mantissa without its leading 1.
double microchipValue(FloatBytes b) {
    const int exponent = b[3];
    if (exponent == 0)
        return 0;
    const double mantissa = double((b[2] & 0x7F) << 16 | b[1] << 8 | b[0]) / double(1 << 23);
    const double magnitude = std::ldexp(1 + mantissa, exponent - 127);
    return (b[2] & 0x80) ? -magnitude : magnitude;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        const FloatBytes b = {data[at], data[at + 1], data[at + 2], data[at + 3]};
        check(microchipToIeee(ieeeToMicrochip(b)) == b);
        check(ieeeToMicrochip(microchipToIeee(b)) == b);
        // Bytes 0 and 1 never move.
        check(microchipToIeee(b)[0] == b[0] && microchipToIeee(b)[1] == b[1]);

        const float ieee = deviceFloat(b, true);
        check(ieeeBytes(ieee) == b && bitsOf(ieee) == bitsOf(ieeeFromBytes(b)));

        const float old = deviceFloat(b, false);
        // Exponent 255 has no IEEE single of the same value; exponent 0 with a mantissa
        // reads as the IEEE subnormal the bits give.
        if (b[3] != 0 && b[3] != 255)
            check(double(old) == microchipValue(b));
        else if (b[3] == 0 && (b[2] & 0x7F) == 0 && b[1] == 0 && b[0] == 0)
            check(old == 0);

        // Sent as an IEEE single, kept in the old layout, read back.
        check(bitsOf(deviceFloat(ieeeToMicrochip(ieeeBytes(ieee)), false)) == bitsOf(ieee));
    }
    return 0;
}
