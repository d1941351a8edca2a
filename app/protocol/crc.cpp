/*
 * Computes the CRC that closes a frame and builds fixed-size requests: requestFrame fills the body
 * first, then appends the two bytes crcBytes splits from CalculCrc's word.
 */
#include "app/protocol/protocol.h"

#include <algorithm>

std::int16_t CalculCrc(const std::uint8_t* bytes, int count) {
    std::uint16_t crc = 0xFFFF;
    // A null pointer or a count of zero or less skips the loop, and the start value 0xFFFF comes
    // back as -1.
    for (int i = 0; bytes && i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return static_cast<std::int16_t>(crc);
}

namespace protocol {

std::array<std::uint8_t, CrcLength> crcBytes(const std::uint8_t* bytes, int count) {
    const auto crc = static_cast<std::uint16_t>(CalculCrc(bytes, count));
    return {static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8)};
}

std::array<std::uint8_t, RequestLength> requestFrame(const std::uint8_t* request, int count) {
    std::array<std::uint8_t, RequestLength> frame{};
    if (request && count > 0)
        std::copy_n(request, std::min(count, RequestBodyLength), frame.begin());
    // The CRC covers all 14 body bytes, zero padding included, even for a one-byte request.
    const auto crc = crcBytes(frame.data(), RequestBodyLength);
    std::copy(crc.begin(), crc.end(), frame.begin() + RequestBodyLength);
    return frame;
}

} // namespace protocol
