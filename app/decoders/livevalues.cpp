/*
 * Decodes signed 16-bit per-mille values and converts between per mille, milliamperes and
 * positions on a straight line.
 */
#include "app/decoders/livevalues.h"

#include "app/numbers/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace live {

double perMille(std::span<const std::uint8_t> block, int offset) {
    // Both bytes must lie inside the block; otherwise the value reads as 0.
    if (offset < 0 || std::size_t(offset) + 1 >= block.size())
        return 0;
    return double(std::int16_t(
        std::uint16_t(block[std::size_t(offset)] | (block[std::size_t(offset) + 1] << 8))));
}

double PositionVersPression(double high, double low, double milliamps) {
    // With low 0 and high 100, a is 6.25 and b is -25, so 12 mA gives 50.
    const double a = (high - low) / 16;
    const double b = low - 4 * a;
    return a * milliamps + b;
}

QString PourMilleVersmA(double perMille, bool zeroToTwenty) {
    if (perMille > 32767)
        perMille -= 65536;
    // 500 per mille is 10 mA on the 0-20 range and 12 mA on the 4-20 span.
    const double milliamps = zeroToTwenty ? perMille * 20 / 1000 : perMille * 16 / 1000 + 4;
    return formatNumber(milliamps, QStringLiteral("0.00"));
}

std::int16_t MAVersPourMille(double milliamps, bool zeroToTwenty) {
    const double value = zeroToTwenty ? 50 * milliamps : 62.5 * milliamps - 250;
    if (!std::isfinite(value))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined.
    return std::int16_t(std::clamp(roundHalfEven(value), lowest, highest));
}

int randomSetPoint(double r) {
    r = std::clamp(r, 0.0, std::nextafter(1.0, 0.0));
    // A draw of 0.5 gives floor(9) + 4 = 13.
    return int(std::floor(r * 16 + 1)) + 4;
}

} // namespace live
