#pragma once
// The live values and the signal conversions: per-mille values of the live-values block,
// milliamperes, and positions in the set range. Free of widgets, so that they are tested
// with tables of cases.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

namespace live {

// Bytes of the live-values reply: the echo, then the 28 bytes of the block.
constexpr int ReplyLength = 29;
constexpr int BlockLength = 28;
// Fields of the block (16-bit, low byte first, signed).
constexpr int CommandInput = 0;    // command signal, per mille
constexpr int PositionOutput = 16; // position output, per mille of 20 mA

// The 16-bit value at offset, low byte first, as the per-mille number it stands for
// (values above 32767 stand for value - 65536).
double perMille(std::span<const std::uint8_t> block, int offset);

// A signal in mA on the line through (4 mA, low) and (20 mA, high); not clamped.
double PositionVersPression(double high, double low, double milliamps);

// Per mille in mA as text "0.00": of 0-20 mA (zeroToTwenty), of the 4-20 mA span otherwise.
// A per mille above 32767 stands for per mille - 65536.
QString PourMilleVersmA(double perMille, bool zeroToTwenty);

// The inverse, rounded half to even: 50 x mA on 0-20 mA, 62.5 x mA - 250 on the 4-20 mA span.
// Kept within the signed 16-bit range; not a number gives 0.
std::int16_t MAVersPourMille(double milliamps, bool zeroToTwenty);

// The random test's set point from a draw r in [0, 1): a whole number from 5 to 20.
int randomSetPoint(double r);

} // namespace live
