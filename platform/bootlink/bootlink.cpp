/*
 * Carries each call as a frame over a device socket and turns the outcome into a count or a
 * LinkResult. Packet, read and write calls go through exchange, which finds the link, sends under
 * a new sequence number and waits for the matching reply; the raw calls send and receive
 * separately. Handles lead to links through one registry shared by the whole process. A link's
 * sequence number has no lock of its own, so calls on the same link must not overlap.
 */
#include "platform/bootlink/bootlink.h"

#include "platform/usb/devicenode.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <variant>

#include <unistd.h>

namespace bootlink {

namespace {

using Clock = std::chrono::steady_clock;

// Owns the socket descriptor. A call under way holds a shared pointer to its link, so ClosePIC
// during that call does not close the descriptor until the call lets go.
struct Link {
    int fd = -1;
    int timeoutMs = 1;
    std::uint8_t sequence = 0;
    ~Link() {
        if (fd >= 0)
            ::close(fd);
    }
};

using Registry = usb::HandleRegistry<int, Link>;

Registry& registry() {
    static Registry instance;
    return instance;
}

std::atomic<int> waitLimit{0};

std::shared_ptr<Link> linkOf(int handle) {
    return registry().find(handle);
}

bool send(Link& link, FrameKind kind, const QByteArray& payload) {
    // Raw answers are accepted without comparing sequence numbers, so one left from an earlier
    // command must be gone before the next is sent.
    usb::dropWaitingPackets(link.fd);
    ++link.sequence;
    // Reads and writes stay far below the cut: a 12-byte record and at most 255 data bytes make
    // 267.
    const QByteArray frame =
        encodeFrame({std::uint8_t(kind), link.sequence, payload.left(MaxPayload)});
    return usb::sendPacket(link.fd, reinterpret_cast<const std::uint8_t*>(frame.constData()),
                           std::size_t(frame.size()));
}

// True when a packet that is no frame still shows the head of the reply awaited (mark, kind
// and, with matchSequence, the sequence number): the reply came, damaged or cut short.
bool damagedReply(const std::uint8_t* packet, int size, const Link& link, FrameKind kind,
                  bool matchSequence) {
    // Three bytes are enough to recognise the head. For a packet request, kind 0x50 is awaited as
    // 0xD0.
    return size >= 3 && packet[0] == FrameMark && packet[1] == (std::uint8_t(kind) | ReplyBit) &&
           (!matchSequence || packet[2] == link.sequence);
}

// The payload of the next reply of this kind; with matchSequence, only the reply to the last
// frame sent. Other packets are passed over.
std::variant<QByteArray, int> receive(Link& link, FrameKind kind, bool matchSequence,
                                      int waitFactor) {
    // Multiplied in 64 bits so that a large factor cannot overflow. A 150 ms time-out with factor
    // 4 waits 600 ms, or 100 ms under a limit of 100.
    std::int64_t waitMs = std::int64_t(link.timeoutMs) * waitFactor;
    if (const int limit = waitLimit.load(); limit > 0)
        waitMs = std::min<std::int64_t>(waitMs, limit);
    // Fixed once, before the loop, so that packets passed over do not prolong the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    std::uint8_t buffer[MaxPayload + FrameOverhead];
    for (;;) {
        const int got = usb::receivePacket(link.fd, buffer, sizeof buffer, deadline);
        if (got == 0)
            return int(NoReply);
        if (got < 0)
            return int(NoLink);
        const auto frame = decodeFrame(QByteArray(reinterpret_cast<const char*>(buffer), got));
        if (!frame) {
            // Waiting on would only turn a damaged reply into a time-out.
            if (damagedReply(buffer, got, link, kind, matchSequence))
                return int(BadReply);
            continue;
        }
        if (frame->kind != (std::uint8_t(kind) | ReplyBit))
            continue;
        // The reply to a request already given up is skipped, and the wait goes on for the current
        // one.
        if (matchSequence && frame->sequence != link.sequence)
            continue;
        return frame->payload;
    }
}

// One request and its reply; the reply's payload after its status byte, or a LinkResult.
std::variant<QByteArray, int> exchange(int handle, FrameKind kind, const QByteArray& payload,
                                       int waitFactor = 1) {
    const auto link = linkOf(handle);
    if (!link)
        return int(NoLink);
    if (!send(*link, kind, payload))
        return int(SendFailed);
    auto reply = receive(*link, kind, true, waitFactor);
    if (const auto* bytes = std::get_if<QByteArray>(&reply)) {
        // A reply starts with its status byte, so an empty payload is malformed. One that holds
        // only StatusOk is a success and yields an empty array, which is what a write expects.
        if (bytes->isEmpty())
            return int(BadReply);
        if (bytes->front() != char(StatusOk))
            return int(Refused);
        return bytes->mid(1);
    }
    return reply;
}

QByteArray bytesOf(const std::uint8_t* data, std::size_t count) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
}

QByteArray recordBytes(const CommandRecord& record) {
    const auto bytes = encodeRecord(record);
    return bytesOf(bytes.data(), bytes.size());
}

} // namespace

void setWaitLimitMs(int milliseconds) {
    waitLimit = std::max(0, milliseconds);
}

int waitLimitMs() {
    return waitLimit;
}

int OpenPIC(std::int64_t usbId, int /*reserved*/, int timeoutMs) {
    // Checked before the id is narrowed to 32 bits: -1, which stands for no id given, would
    // otherwise turn into the valid id 4294967295.
    if (usbId < 1 || usbId > 0xFFFFFFFFll)
        return NoLink;
    const int fd = usb::connectNode(std::uint32_t(usbId));
    if (fd < 0)
        return NoLink;
    auto link = std::make_shared<Link>();
    link->fd = fd;
    link->timeoutMs = std::max(1, timeoutMs);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const int handle = r.nextHandle;
    // Handles stay positive even after billions of opens.
    r.nextHandle = r.nextHandle == INT32_MAX ? 1 : r.nextHandle + 1;
    r.entries[handle] = std::move(link);
    return handle;
}

int ClosePIC(int handle) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // erase returns the number of entries removed, so closing the same handle twice gives NoLink
    // the second time.
    return r.entries.erase(handle) ? 0 : NoLink;
}

std::int16_t SendGetPacket(int handle, std::span<std::uint8_t> packet, int sendLength,
                           int replyLimit, int waitFactor) {
    if (sendLength < 1 || std::size_t(sendLength) > packet.size() || replyLimit < 0)
        return BadArgument;
    auto reply = exchange(handle, FrameKind::Packet,
                          bytesOf(packet.data(), std::size_t(sendLength)), std::max(1, waitFactor));
    if (const int* error = std::get_if<int>(&reply))
        return std::int16_t(*error);
    const QByteArray& bytes = std::get<QByteArray>(reply);
    // The status byte is already off, and reply bytes over either limit are dropped. The reply
    // overwrites the request in the same buffer, and bytes past count keep their request values,
    // so callers must go by the result.
    const auto count =
        std::min({std::size_t(bytes.size()), std::size_t(replyLimit), packet.size()});
    std::copy_n(bytes.constData(), count, reinterpret_cast<char*>(packet.data()));
    return std::int16_t(count);
}

std::int16_t ReadPIC(int handle, const CommandRecord& record, std::span<std::uint8_t> data) {
    if (data.size() < record.count)
        return BadArgument;
    auto reply = exchange(handle, FrameKind::Read, recordBytes(record));
    if (const int* error = std::get_if<int>(&reply))
        return std::int16_t(*error);
    const QByteArray& bytes = std::get<QByteArray>(reply);
    // The length must match exactly; otherwise data is left untouched, with no partial result.
    if (bytes.size() != record.count)
        return BadReply;
    std::copy_n(bytes.constData(), record.count, reinterpret_cast<char*>(data.data()));
    return record.count;
}

std::int16_t WritePIC(int handle, const CommandRecord& record, std::span<const std::uint8_t> data) {
    if (data.size() < record.count)
        return BadArgument;
    // The result rests on the status byte alone: StatusOk counts as all record.count bytes
    // written, since the reply names no number.
    auto reply = exchange(handle, FrameKind::Write,
                          recordBytes(record) + bytesOf(data.data(), record.count));
    if (const int* error = std::get_if<int>(&reply))
        return std::int16_t(*error);
    return record.count;
}

std::int16_t SendRawData(int handle, std::span<const std::uint8_t> buffer, std::uint8_t length) {
    if (buffer.size() < length)
        return BadArgument;
    const auto link = linkOf(handle);
    if (!link)
        return NoLink;
    return send(*link, FrameKind::Raw, bytesOf(buffer.data(), length)) ? std::int16_t(length)
                                                                       : std::int16_t(SendFailed);
}

std::int16_t ReadRawData(int handle, std::span<std::uint8_t> buffer, std::uint8_t& length) {
    // length is the limit on entry and the count on return, so it is read before it is cleared,
    // and a failure past this point leaves it 0. With length 0, a 64-byte buffer allows 64 bytes.
    // The cap of 255 lets the count fit back into length.
    const std::size_t wanted = std::min<std::size_t>(length == 0 ? 255 : length, buffer.size());
    length = 0;
    const auto link = linkOf(handle);
    if (!link)
        return NoLink;
    // Any raw answer will do: the firmware's reply carries no sequence of its own.
    auto reply = receive(*link, FrameKind::Raw, false, 1);
    if (const int* error = std::get_if<int>(&reply))
        return *error == NoReply ? 0 : std::int16_t(*error);
    const QByteArray& bytes = std::get<QByteArray>(reply);
    const auto count = std::min(std::size_t(bytes.size()), wanted);
    std::copy_n(bytes.constData(), count, reinterpret_cast<char*>(buffer.data()));
    length = std::uint8_t(count);
    return std::int16_t(count);
}

} // namespace bootlink
