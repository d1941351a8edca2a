#include "app/basics/bytepacking.h"

#include "app/numbers/numbers.h"

#include <cmath>

namespace {
// The 16-bit form of v rounded half to even; values outside -32768..65535 wrap like the
// 16-bit form they are cut to, and a value that is no number gives 0.
std::uint16_t sixteenBits(double v) {
    const double r = roundHalfEven(v);
    if (!std::isfinite(r))
        return 0;
    double m = std::fmod(r, 65536.0);
    if (m < 0)
        m += 65536.0;
    return static_cast<std::uint16_t>(m);
}
} // namespace

int OctetFaible(double v) {
    return sixteenBits(v) & 0xFF;
}

int OctetFort(double v) {
    return sixteenBits(v) >> 8;
}

Octets LongVersOctets(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {std::uint8_t(u & 0xFF), std::uint8_t((u >> 8) & 0xFF), std::uint8_t((u >> 16) & 0xFF),
            std::uint8_t(u >> 24)};
}

std::int32_t OctetsVersLong(const Octets& b) {
    if (b.size() != 4)
        return 0;
    const std::uint32_t u = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                            std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return static_cast<std::int32_t>(u);
}

Octets EntierVersOctets(double v) {
    const double r = roundHalfEven(v);
    if (!std::isfinite(r))
        return {0, 0};
    double u = r < 0 ? r + 65536 : r;
    if (u < 0) // below -32768: keep the low 16 bits of the two's complement
        u = std::fmod(std::fmod(r, 65536) + 65536, 65536);
    const double high = std::floor(u / 256);
    const double low = std::fmod(u, 256);
    return {std::uint8_t(low), std::uint8_t(high > 255 ? 0 : high)};
}

std::int16_t OctetsVersEntier(const Octets& b) {
    if (b.size() != 2)
        return 0;
    return static_cast<std::int16_t>(std::uint16_t(b[0] | b[1] << 8));
}
