#pragma once
// The bootloader link library: the seven calls with which the loader talks to a device's
// running firmware (the raw bootload command) and then to its bootloader.
//
// The link runs over the device node of the USB interface (platform/usb): the device folder,
// one SOCK_SEQPACKET socket per device named by its unique id. Every call travels as one
// frame of bootframe.h, which the device tells from its protocol's requests by the first
// byte. Each OpenPIC makes a connection of its own.
//
// Handles are 1 or more; 0 or less means no link. Every other result is a count (0 or more)
// or one of the negative LinkResult codes.

#include "platform/bootlink/bootframe.h"

#include <cstdint>
#include <span>

namespace bootlink {

enum LinkResult : int {
    NoLink = -1,      // the handle is not open, or the device cannot be reached
    SendFailed = -2,  // the frame could not be sent (the device went away)
    NoReply = -3,     // no reply within the link's time-out
    BadReply = -4,    // a reply that is no well-formed answer to the request (damaged, cut
                      // short, or too short for what was asked)
    BadArgument = -5, // a length that does not fit its buffer, or a record that asks too much
    Refused = -6,     // the bootloader answered with a failure status
};

// The longest any call waits for its reply, whatever its link's time-out and wait factor;
// 0 (the default): no limit. For tests that wait out many silent exchanges.
void setWaitLimitMs(int milliseconds);
int waitLimitMs();

// Opens a link to the device whose unique id is usbId (1 to 4294967295). reserved is
// ignored (callers pass 0). timeoutMs: how long each call waits for its reply (at least
// 1 ms). Returns a handle (1 or more) or NoLink.
int OpenPIC(std::int64_t usbId, int reserved, int timeoutMs);

// Closes a link; 0, or NoLink when the handle was not open.
int ClosePIC(int handle);

// Sends the first sendLength bytes of packet to the bootloader and puts its reply packet in
// packet, at most replyLimit bytes and never beyond the buffer. waitFactor (1 or more)
// multiplies the link's time-out for operations that take longer (an erase). Returns the
// number of reply bytes placed.
std::int16_t SendGetPacket(int handle, std::span<std::uint8_t> packet, int sendLength,
                           int replyLimit, int waitFactor);

// Reads record.count bytes of device memory at record.address into data. Returns the number
// of bytes read.
std::int16_t ReadPIC(int handle, const CommandRecord& record, std::span<std::uint8_t> data);

// Writes record.count bytes of data at record.address. Returns the number of bytes written.
std::int16_t WritePIC(int handle, const CommandRecord& record, std::span<const std::uint8_t> data);

// Sends the first length bytes of buffer to the running firmware as one raw transfer;
// nothing is waited for. Returns the number of bytes sent.
std::int16_t SendRawData(int handle, std::span<const std::uint8_t> buffer, std::uint8_t length);

// Waits up to the link's time-out for the firmware's raw answer and places it in buffer from
// its first byte: at most length bytes, or as many as the buffer holds (at most 255) when
// length is 0. length is set to the number placed, which is also the result (0 when nothing
// came, BadReply when the answer came damaged).
std::int16_t ReadRawData(int handle, std::span<std::uint8_t> buffer, std::uint8_t& length);

} // namespace bootlink
