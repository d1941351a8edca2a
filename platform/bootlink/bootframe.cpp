/*
 * Converts the link's frames and command records to bytes and back, keeping no state between
 * calls. Multi-byte numbers are built with shifts, so the host's byte order does not matter. A
 * frame must pass every check before its payload is copied out, whereas a record is checked for
 * its size only.
 */
#include "platform/bootlink/bootframe.h"

namespace bootlink {

namespace {

std::uint8_t sumOf(const QByteArray& bytes) {
    std::uint8_t sum = 0;
    for (const char c : bytes)
        sum = std::uint8_t(sum + std::uint8_t(c));
    return sum;
}

} // namespace

QByteArray encodeFrame(const Frame& frame) {
    QByteArray out;
    out.reserve(frame.payload.size() + FrameOverhead);
    out.append(char(FrameMark));
    out.append(char(frame.kind));
    out.append(char(frame.sequence));
    out.append(char(frame.payload.size() & 0xFF));
    out.append(char((frame.payload.size() >> 8) & 0xFF));
    out.append(frame.payload);
    // Must come last, since it covers all bytes appended so far: a sum of 0xC0 gives 0x40, and
    // together they wrap to 0.
    out.append(char(std::uint8_t(-sumOf(out))));
    return out;
}

std::optional<Frame> decodeFrame(const QByteArray& packet) {
    if (packet.size() < FrameOverhead || !isBootFrame(packet))
        return std::nullopt;
    // The casts keep a char of 0x80 or more from being extended as a negative number. Bytes 0x2C,
    // 0x01 give 300.
    const int length = std::uint8_t(packet[3]) | (std::uint8_t(packet[4]) << 8);
    if (length > MaxPayload || packet.size() != length + FrameOverhead || sumOf(packet) != 0)
        return std::nullopt;
    return Frame{std::uint8_t(packet[1]), std::uint8_t(packet[2]), packet.mid(5, length)};
}

std::array<std::uint8_t, CommandRecordSize> encodeRecord(const CommandRecord& r) {
    return {r.command,
            r.count,
            0,
            0,
            std::uint8_t(r.address),
            std::uint8_t(r.address >> 8),
            std::uint8_t(r.address >> 16),
            std::uint8_t(r.address >> 24),
            r.blockSize,
            r.bytesPerAddress,
            0,
            0};
}

std::optional<CommandRecord> decodeRecord(const QByteArray& bytes) {
    // Longer input is accepted because a write request carries its data right after the record.
    if (bytes.size() < CommandRecordSize)
        return std::nullopt;
    const auto at = [&](int i) { return std::uint8_t(bytes[i]); };
    CommandRecord r;
    r.command = at(0);
    r.count = at(1);
    r.address = std::uint32_t(at(4)) | (std::uint32_t(at(5)) << 8) | (std::uint32_t(at(6)) << 16) |
                (std::uint32_t(at(7)) << 24);
    r.blockSize = at(8);
    r.bytesPerAddress = at(9);
    return r;
}

} // namespace bootlink
