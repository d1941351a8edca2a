/*
 * Maps a device key to the ordered configuration byte writes for that device, using fixed values
 * and no state.
 */
#include "loader/configbitstable.h"

namespace loader {

namespace {
constexpr std::int32_t Config2L = 0x300002;
constexpr std::int32_t Config2H = 0x300003;
constexpr std::int32_t Config3H = 0x300005;
} // namespace

ConfigBitsRow ConfigBitsTable(const QString& deviceKey, const QString& chipName) {
    const auto row = [](std::uint8_t c2l, std::uint8_t c2h) {
        return ConfigBitsRow{{{Config2L, c2l}, {Config2H, c2h}}};
    };
    // Keys are compared whole and with case, so "DUNMAR" does not catch "DUNMAR5-12" and the order
    // of these tests does not matter.
    if (deviceKey == QLatin1String("DUNMARPILE"))
        return row(0x0D, 0x0F);
    if (deviceKey == QLatin1String("DUNMAR5-12"))
        return row(0x01, 0x0F);
    if (deviceKey == QLatin1String("DUNMAR"))
        return row(0x03, 0x0F);
    if (deviceKey == QLatin1String("DUNMAR12-24"))
        return row(0x07, chipName == QLatin1String("PIC18F67K22") ? 0x1F : 0x0F);
    if (deviceKey == QLatin1String("PELLUX")) {
        ConfigBitsRow pellux = row(0x1F, 0x0F);
        // Appended last, so this byte is written only after the two before it succeeded.
        pellux.writes.append({Config3H, 0x83});
        return pellux;
    }
    if (deviceKey == QLatin1String("CORVANE"))
        return row(0x19, 0x0F);
    if (deviceKey == QLatin1String("TARVIX"))
        return row(0x1F, 0x0F);
    if (deviceKey == QLatin1String("TARVIXRQ33"))
        return row(0x1F, 0x1F);
    // An unknown key also ends here, and the caller cannot tell it from a known device without a
    // row.
    return {};
}

} // namespace loader
