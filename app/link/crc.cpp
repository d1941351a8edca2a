// The byte split of 16-bit values used in requests and CRCs.

#include "app/link/general.h"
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
