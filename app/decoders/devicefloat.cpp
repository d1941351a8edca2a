/*
 * Rearranges the sign and exponent bits of the top two bytes between the two layouts, then reads
 * the result as a float.
 */
#include "app/decoders/devicefloat.h"

#include <bit>

FloatBytes microchipToIeee(FloatBytes b) {
    const std::uint8_t b2 = b[2];
    const std::uint8_t b3 = b[3];
    // The top byte takes the sign and the upper seven exponent bits; the lowest exponent bit moves
    // down a byte. For 1.0, 7F 00 becomes 3F 80.
    b[3] = std::uint8_t((b2 & 0x80) | (b3 >> 1));
    b[2] = std::uint8_t(((b3 & 0x01) << 7) | (b2 & 0x7F));
    return b;
}

FloatBytes ieeeToMicrochip(FloatBytes b) {
    const std::uint8_t b2 = b[2];
    const std::uint8_t b3 = b[3];
    b[3] = std::uint8_t((b3 << 1) | (b2 >> 7));
    b[2] = std::uint8_t((b3 & 0x80) | (b2 & 0x7F));
    return b;
}

float ieeeFromBytes(FloatBytes b) {
    // Each byte is widened before shifting, so a top byte of 0x80 or more cannot shift into an
    // int's sign bit.
    const std::uint32_t bits = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                               std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return std::bit_cast<float>(bits);
}

FloatBytes ieeeBytes(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
            std::uint8_t(bits >> 24)};
}

float deviceFloat(FloatBytes bytes, bool ieeeLayout) {
    return ieeeFromBytes(ieeeLayout ? bytes : microchipToIeee(bytes));
}
