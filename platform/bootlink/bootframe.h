#pragma once
// The bootloader link's frames on the device node, shared by the link (platform/bootlink)
// and the emulated device. One frame is one packet of the node:
//
//   offset  size  content
//   0       1     0xB7, the frame mark. No request of the device protocol begins with it
//                 (neither the 16-byte request nor the 12-byte old probe), so the device
//                 tells bootloader traffic from the protocol by this byte alone.
//   1       1     kind: 'R' raw data for the running firmware, 'P' packet, 'r' memory read,
//                 'w' memory write; a reply carries its request's kind with bit 7 set.
//   2       1     sequence number; a reply repeats its request's, so a late reply to an
//                 abandoned request is never taken for the answer to a later one.
//   3       2     payload length n, little-endian (at most MaxPayload).
//   5       n     payload (below).
//   5+n     1     checksum: the 8-bit sum of every byte of the frame, this one included, is 0.
//
// Payloads. A command record is 12 bytes: command number, count, 2 zero bytes, the device
// address in address units (4 bytes, little-endian), block size, bytes per address unit,
// 2 zero bytes.
//   'R'  request: the raw bytes for the firmware (the bootload command).
//        reply:   the firmware's raw answer (its refusal, or a short acknowledgement).
//   'P'  request: the packet (command number, count, address as 3 bytes low first, and for a
//                 configuration write the value).
//        reply:   a status byte, then the packet as the bootloader returns it (for a byte
//                 read, byte 5 holds the byte read).
//   'r'  request: the command record.   reply: a status byte, then count data bytes.
//   'w'  request: the command record, then count data bytes.   reply: a status byte.
// Status 0 is success; the others name what the bootloader refused (BootStatus).

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace bootlink {

constexpr std::uint8_t FrameMark = 0xB7;
constexpr std::uint8_t ReplyBit = 0x80;
constexpr int FrameOverhead = 6; // mark, kind, sequence, length (2), checksum
constexpr int MaxPayload = 1024;

enum class FrameKind : std::uint8_t { Raw = 'R', Packet = 'P', Read = 'r', Write = 'w' };

enum BootStatus : std::uint8_t {
    StatusOk = 0,
    StatusUnknownCommand = 1,
    StatusBadAddress = 2,
    StatusBadLength = 3,
    StatusFailed = 4, // the memory could not be written
};

struct Frame {
    std::uint8_t kind = 0; // a FrameKind, with ReplyBit on replies
    std::uint8_t sequence = 0;
    QByteArray payload;
};

QByteArray encodeFrame(const Frame& frame);
// The frame a packet holds; nullopt when it is none (wrong mark, length or checksum).
std::optional<Frame> decodeFrame(const QByteArray& packet);
// True when the packet is meant for the bootloader link (it starts with the frame mark).
inline bool isBootFrame(const QByteArray& packet) {
    return !packet.isEmpty() && std::uint8_t(packet[0]) == FrameMark;
}

// The command record passed to ReadPIC and WritePIC.
struct CommandRecord {
    std::uint8_t command = 0;
    std::uint8_t count = 0;    // data bytes
    std::uint32_t address = 0; // in address units
    std::uint8_t blockSize = 0;
    std::uint8_t bytesPerAddress = 1;
};
constexpr int CommandRecordSize = 12;
std::array<std::uint8_t, CommandRecordSize> encodeRecord(const CommandRecord& record);
std::optional<CommandRecord> decodeRecord(const QByteArray& bytes); // the first 12 bytes

} // namespace bootlink
