/*
 * Reads fields from a byte buffer indexed by device address, and packs or unpacks the bit fields
 * and scaling rules stored there. The multi-byte readers fetch each byte through u8, so a field
 * that runs past the buffer's end is completed with zeros instead of failing.
 */
#include "app/decoders/memorymap.h"

#include "app/basics/bytepacking.h"

namespace memmap {

namespace {

Octets fieldBytes(Bytes bytes, int address, int width) {
    Octets field;
    for (int i = 0; i < width; ++i)
        field.append(u8(bytes, address + i));
    return field;
}

} // namespace

std::uint8_t u8(Bytes bytes, int address) {
    // An address outside the buffer reads as 0, like a byte no block has filled.
    if (address < 0 || std::size_t(address) >= bytes.size())
        return 0;
    return bytes[std::size_t(address)];
}

std::int16_t i16(Bytes bytes, int address) {
    return OctetsVersEntier(fieldBytes(bytes, address, 2));
}

std::int32_t i32(Bytes bytes, int address) {
    return OctetsVersLong(fieldBytes(bytes, address, 4));
}

std::uint32_t u32(Bytes bytes, int address) {
    // Same bits, read as unsigned: four FF bytes give -1 from i32 and 4294967295 here.
    return std::uint32_t(i32(bytes, address));
}

int lossOfSignalAction(std::uint8_t byte23) {
    return (byte23 & 0x30) >> 4;
}

std::uint8_t withLossOfSignalAction(std::uint8_t byte23, int action) {
    // The mask 0xCF clears bits 4-5 and only the low two bits of action are used, so action cannot
    // disturb its neighbours: 0x35 with action 1 becomes 0x15.
    return std::uint8_t((byte23 & 0xCF) | ((action & 0x03) << 4));
}

AlarmDirections alarmDirections(std::uint8_t byte28) {
    return {(byte28 & 0x02) == 0, (byte28 & 0x01) == 0};
}

std::uint8_t alarmDirectionBits(AlarmDirections directions) {
    // Only bits 0 and 1 are produced; the others come out as 0.
    return std::uint8_t((directions.highAbove ? 0 : 0x02) | (directions.lowAbove ? 0 : 0x01));
}

SetRangeLayout setRangeLayout(int marker, bool blockReads) {
    if (marker >= 214)
        return SetRangeLayout::Current;
    if (marker == 213)
        return SetRangeLayout::Hundredths;
    // Reached only for markers below 213. A marker of 0 means Tenths with block reads but Legacy
    // with byte reads.
    if (blockReads || marker == 212)
        return SetRangeLayout::Tenths;
    return SetRangeLayout::Legacy;
}

std::optional<SetRangeFactors> setRangeFactors(SetRangeLayout layout, int unitPair) {
    // This check also guards the index into the five-entry table below.
    if (unitPair < 0 || unitPair > 4)
        return std::nullopt;
    // Feet-Meter (pair 3) is stored unscaled in every layout.
    if (unitPair == 3)
        return layout == SetRangeLayout::Legacy ? std::nullopt
                                                : std::optional(SetRangeFactors{1, 1});
    switch (layout) {
    case SetRangeLayout::Current: {
        // Indexed by unit pair as {a, b}: for pair 0, a stored 725 in bytes 72-75 stands for 72.5,
        // while bytes 77-80 hold whole units.
        static constexpr SetRangeFactors current[5] = {
            {10, 1}, {100, 10}, {10, 10}, {1, 1}, {10, 10}};
        return current[unitPair];
    }
    case SetRangeLayout::Hundredths:
        return SetRangeFactors{100, 100};
    case SetRangeLayout::Tenths:
        return SetRangeFactors{10, 10};
    case SetRangeLayout::Legacy:
        break;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> storedDeviceDate(std::int64_t seconds) {
    // Compared in 64 bits, so a count too large is refused instead of wrapping; 4294967294 is the
    // largest accepted.
    if (seconds < 0 || seconds >= std::int64_t(0xFFFFFFFFu))
        return std::nullopt;
    return std::uint32_t(seconds);
}

} // namespace memmap
