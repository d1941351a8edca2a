#pragma once
// Device floats. Firmware below 1.60 keeps its 32-bit floats in the Microchip layout
// (exponent in the top byte, sign in bit 7 of the byte below); later firmware uses IEEE 754
// single precision. Bytes are in address order, least significant first. Every float the
// program sends is an IEEE single.

#include <array>
#include <cstdint>

using FloatBytes = std::array<std::uint8_t, 4>;

// The IEEE bytes of a float stored in the Microchip layout; b0 and b1 are unchanged.
FloatBytes microchipToIeee(FloatBytes microchip);
// The inverse, for tests and the emulator.
FloatBytes ieeeToMicrochip(FloatBytes ieee);

float ieeeFromBytes(FloatBytes bytes);
FloatBytes ieeeBytes(float value);

// The value of four device bytes; ieeeLayout when the firmware stores IEEE singles.
float deviceFloat(FloatBytes bytes, bool ieeeLayout);
