// The CRC of the device protocol and the byte split used for it.

#include "app/link/general.h"
#include "app/link/numbers.h"

#include <cmath>

std::int16_t CalculCrc(const std::uint8_t* bytes, int count) {
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; bytes && i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return static_cast<std::int16_t>(crc);
}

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
