#pragma once
// The socket work shared by the libraries that talk to a device node: the USB interface and
// the bootloader link. A node is a SOCK_SEQPACKET socket in the device folder named by the
// device's unique id; one packet is one request or one reply.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace usb {

// A socket connected to the node of the device with this id; -1 when there is none.
int connectNode(std::uint32_t id);

// Drops every packet waiting on the socket, so that a reply that came after its reader gave
// up never answers a later request.
void dropWaitingPackets(int fd);

// Sends one packet; false when it could not be sent whole.
bool sendPacket(int fd, const std::uint8_t* data, std::size_t length);

// Waits until deadline for one packet and puts it in buffer (a longer packet is cut to
// length). Returns the bytes received; 0 when none came in time; -1 when the device has
// closed the connection or the socket failed.
int receivePacket(int fd, std::uint8_t* buffer, std::size_t length,
                  std::chrono::steady_clock::time_point deadline);

// The open handles of a library and what each stands for, shared by the threads of the
// program (take the mutex around anything but find).
template <class Handle, class Entry> struct HandleRegistry {
    std::mutex mutex;
    Handle nextHandle = 1;
    std::map<Handle, std::shared_ptr<Entry>> entries;

    std::shared_ptr<Entry> find(Handle handle) {
        std::lock_guard lock(mutex);
        const auto it = entries.find(handle);
        return it == entries.end() ? nullptr : it->second;
    }
};

} // namespace usb
