#pragma once
// The USB interface library of the actuators, over the device folder.
//
// A device is a Unix-domain SOCK_SEQPACKET socket in the device folder, named by the
// device's unique id in decimal. One packet carries one request or one reply. Devices are
// listed in ascending id order. Two opens of one id give two handles over one connection,
// so a request written on one handle is answered on the other; the connection closes with
// its last handle.

#include <QString>
#include <cstdint>

namespace usb {

using Handle = std::intptr_t;
constexpr Handle InvalidHandle = -1;

// $TARVIX_USB_DIR, or tarvix-usb under $XDG_RUNTIME_DIR (the temporary folder when unset).
QString deviceFolder();

// The library's three functions.
int _USB_GetDeviceCount();
std::uint32_t _USB_GetDeviceUniqueID(int index); // 0 when the index is out of range
Handle _USB_OpenDevice(std::uint32_t uniqueId);  // InvalidHandle when it cannot be opened

// The file calls made on its handles. Handle 0 or an unknown handle fails harmlessly.
// WriteFile first drops any packet still waiting on the connection, so that a reply that came
// after its reader gave up never answers a later request.
bool WriteFile(Handle handle, const std::uint8_t* data, int length);
// Waits a short bounded time (readTimeoutMs) for one packet; returns the bytes received
// (a longer packet is cut to length), 0 when none came or the handle is not open.
int ReadFile(Handle handle, std::uint8_t* buffer, int length);
bool CancelIo(Handle handle);
bool CloseHandle(Handle handle);

// How long ReadFile waits for a packet: 20 ms unless set (tests that share the machine with
// parallel sanitizer runs wait longer).
int readTimeoutMs();
void setReadTimeoutMs(int milliseconds);

} // namespace usb
